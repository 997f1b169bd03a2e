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

# Benchmarks build in Release in their own folder and print one table.
BENCH_BUILD ?= build-release
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash scripts/run-bench $(BENCH_BUILD)

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-60} bash scripts/fuzz

run: build
	@bash scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD)
