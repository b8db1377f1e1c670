# Entry points: `make demo` and `make test` set everything up themselves.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test asan-test demo bench fuzz screenshots package clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The readers' tests (picture codec, markup and project files) under AddressSanitizer and UBSan.
asan-test: deps
	@bash tools/asan-test.sh $(BUILD)-asan

demo: build
	@bash tools/demo.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLIDECASTER_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash bench/run.sh $(BUILD)-bench

# Every window and dialog as PNG in $(BUILD)/screenshots, at scale 1 and 2, light and dark, and a contact sheet.
screenshots: build
	@bash tools/screenshots/run.sh $(BUILD)

fuzz: deps
	@bash tools/fuzz.sh

# A Debian package of the installed copy (CPack): $(BUILD)/slidecaster_<version>_<arch>.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan
