# SPDX-License-Identifier: MIT
# make run    installs what is missing, builds and starts chartis
# make check  installs what is missing, builds release and sanitizer builds, runs every test;
#             cross-builds core and its tests for Windows and runs them under wine
# make bench  runs the benchmarks;  make fuzz  runs each fuzz target (FUZZ_SECONDS each)
# make format formats every C++ file;  make format-check  fails on one that is not formatted

SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
export CHARTIS_WERROR ?= $(if $(CI),ON,OFF)

.PHONY: deps run build check check-release check-asan check-windows tidy format format-check bench fuzz screenshot clean

deps:
	@bash tools/install-packages.sh packages.txt

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/ui/chartis

check-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

check-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Core, chartis-trace and the core tests for 64-bit Windows (MinGW-w64),
# the tests run under wine.
check-windows: deps
	bash tools/windows-cross-check.sh $(JOBS)

tidy: check-release
	bash tools/run-clang-tidy.sh build/release

check: check-release check-asan check-windows tidy format-check

format: deps
	bash tools/format.sh

format-check: deps
	bash tools/format.sh --check

bench: build
	bash bench/run.sh build/release

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash tests/fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

screenshot: build
	bash tools/screenshot.sh build/release

clean:
	rm -rf build
