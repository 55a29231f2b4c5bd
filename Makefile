# Mirendo: the two commands a newcomer needs.
#   make run   - install what is missing, build, start the program with the demo camera
#   make test  - install what is missing, build, run every test and check the packages
#   make package - build the Debian packages (build/mirendo_<version>_<arch>.deb)
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_JOBS ?= 4

.PHONY: all deps configure build test package run bench format clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 300
	scripts/check-package $(BUILD_DIR)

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
	rm -rf $(BUILD_DIR)
