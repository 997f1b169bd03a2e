# User entry points. Every target installs the dependencies its command needs
# first. Each step prints one line with its wall time; its output shows only
# when it fails, or always with VERBOSE=1.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
VERBOSE ?= 0
MAKEFLAGS += --no-print-directory
STEP = VERBOSE=$(VERBOSE) bash scripts/step
# The packages of the commands asked for (build and run need the fewest).
DEPS_FOR = $(or $(filter test bench fuzz run,$(MAKECMDGOALS)),build)

.PHONY: deps configure build test bench run fuzz clean

deps:
	@$(STEP) "install-deps $(DEPS_FOR)" bash scripts/install-deps $(DEPS_FOR)

# A configured folder re-configures itself when a CMake file changes; cmake runs
# here only for a new folder or new flags.
configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ -n "$(CMAKE_FLAGS)" ]; then $(STEP) configure cmake -S . -B $(BUILD) $(CMAKE_FLAGS); fi

build: configure
	@$(STEP) "build ($(JOBS) jobs)" cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks build in Release in their own folder and print one table; the run
# fails when a goal is missed (BENCH_FLAGS=--report-only only reports).
BENCH_BUILD ?= build-release
BENCH_FLAGS ?=
bench: deps
	@$(STEP) "configure (Release)" cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKELM_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	@$(STEP) "build (Release, $(JOBS) jobs)" cmake --build $(BENCH_BUILD) -j $(JOBS) -- --no-print-directory
	@bash scripts/run-bench $(BENCH_BUILD) $(BENCH_FLAGS)

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-60} bash scripts/fuzz

# The demo builds what it runs and nothing else: the library, the host, the
# tools and the sample pack; no tests, no benchmarks.
DEMO_TARGETS = kelm kelm-host gateway-sim gateway-keys datgen datdump samplepack
run: configure
	@$(STEP) "build the demo ($(JOBS) jobs)" cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS) -- --no-print-directory
	@VERBOSE=$(VERBOSE) bash scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD)
