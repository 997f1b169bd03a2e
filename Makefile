# User entry points. Every target installs the dependencies first.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test bench run fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks build in Release in their own folder and print one table; the run
# fails when a goal is missed (BENCH_FLAGS=--report-only only reports).
BENCH_BUILD ?= build-release
BENCH_FLAGS ?=
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash scripts/run-bench $(BENCH_BUILD) $(BENCH_FLAGS)

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-60} bash scripts/fuzz

run: build
	@bash scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD)
