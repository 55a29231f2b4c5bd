# Mirendo: the two commands a newcomer needs.
#   make run   - install what is missing, build, start the program with the demo camera
#   make test  - install what is missing, build, run every test (plain, then with the
#                address and undefined-behaviour sanitizers), check the packages, and
#                run every fuzz target for a short while
#   make package - build the Debian packages (build/mirendo_<version>_<arch>.deb)
# Parts of `make test` on their own:
#   make test-plain     - the suite and the package check
#   make test-sanitize  - the suite built with ASan and UBSan (build-asan/)
#   make fuzz           - every fuzz target for FUZZ_SECONDS each (build-fuzz/, clang)
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_JOBS ?= 4
FUZZ_SECONDS ?= 60
# Every build of `make` treats a compiler warning as an error, so the build
# stays warning-free (WERROR= turns that off for a compiler newer than the
# one the project is built with).
WERROR ?= -DMIRENDO_WERROR=ON
# What `make test` gives each fuzz target.
SMOKE_FUZZ_SECONDS ?= 20

# A report of either sanitizer ends the program under test, so its test
# fails. The emulated USB camera is preloaded ahead of the sanitizer's run
# time (it is built with the sanitizers as well).
# The album again on the small screens checks layouts, which the plain run
# does; the sanitizer run takes the same code on the default screen.
SMALL_SCREEN_TESTS = ^(1366x768|1920x1080-2x):
SANITIZER_ENV = ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test test-plain test-sanitize fuzz package run bench format clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-plain test-sanitize
	$(MAKE) fuzz FUZZ_SECONDS=$(SMOKE_FUZZ_SECONDS)

test-plain: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 300
	scripts/check-package $(BUILD_DIR)

# gcc: its sanitizer run time is a shared library, which the camera
# libraries (linked with --no-undefined) and the preloaded camera share.
test-sanitize: deps
	CC=gcc CXX=g++ cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DMIRENDO_SANITIZE=address,undefined $(WERROR)
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 -E '$(SMALL_SCREEN_TESTS)'

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DMIRENDO_FUZZ=ON $(WERROR)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz
	fuzz/run-fuzz $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# The program's package and the demo package (camera simulators), through CPack.
package: build
	cmake --build $(BUILD_DIR) --target package

# The program, its camera libraries and the demo cameras; the tests are
# not needed to run it.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target mirendo streamkit mirendo-wifi-camsim mirendo-http-camsim
	scripts/run-demo $(BUILD_DIR)

bench: build
	scripts/run-bench $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
