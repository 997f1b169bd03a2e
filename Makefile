# User entry points. Every target installs the dependencies first.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test bench run clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/kelm_bench_*; do [ -x "$$b" ] && "$$b"; done; true

run: build
	@bash scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD)
