# Hopp: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 5
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: all setup configure build run test test-asan test-package fuzz bench clean package docs install

all: build

setup:
	@scripts/setup-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOPP_WERROR=ON

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); start Hopp from a desktop session"; \
	  exit 1; fi
	$(BUILD)/hopp

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOPP_ENGINE_ONLY=OFF -DHOPP_SANITIZE=ON \
	  -DHOPP_BENCH=OFF -DHOPP_WERROR=ON

# Engine, service and widget tests (offscreen) under ASan+UBSan; the end-to-end tests run in the
# main build only.
test-asan: setup $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt \
	  ctest --output-on-failure -j $(JOBS) -LE E2E

$(FUZZ_BUILD)/build.ninja: CMakeLists.txt
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DHOPP_ENGINE_ONLY=ON -DHOPP_SANITIZE=ON -DHOPP_FUZZ=ON -DHOPP_WERROR=ON

# Every parser of outside input, fuzzed briefly; `make fuzz FUZZ_SECONDS=600` for a long run.
# One allocation over 2 GiB still fails a target; the sanitizer's allocator keeps what the PNG
# decoder freed resident (1-2 GiB within seconds, with no leak reported), so the total may grow.
fuzz: setup $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@n=0; for f in $(FUZZ_BUILD)/*_fuzz; do \
	  echo "fuzz: $$(basename $$f) for $(FUZZ_SECONDS)s"; \
	  corpus=$(FUZZ_BUILD)/corpus/$$(basename $$f); mkdir -p $$corpus; \
	  if [ -d tests/fuzz/seeds/$$(basename $$f) ]; then cp tests/fuzz/seeds/$$(basename $$f)/* $$corpus/; fi; \
	  dict=; if [ -f tests/fuzz/seeds/$$(basename $$f).dict ]; then dict=-dict=tests/fuzz/seeds/$$(basename $$f).dict; fi; \
	  $$f $$corpus $$dict -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=2048 -rss_limit_mb=8192 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ >$$f.log 2>&1 || \
	    { tail -n 30 $$f.log; echo "fuzz: $$(basename $$f) failed"; exit 1; }; \
	  n=$$((n + 1)); \
	done; echo "fuzz: $$n passed, 0 failed"

# The Debian package (build/hopp_VERSION-1_ARCH.deb); Depends come from dpkg-shlibdeps.
package: build
	cd $(BUILD) && cpack -G DEB

# The built programs and data below PREFIX, laid out as the package lays them out below /usr;
# DESTDIR puts that tree into another root.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The .deb unpacked into a temporary root: its tree, lintian, the installed hopp-find.
test-package: build
	tests/package/package_test.sh $(BUILD)

test: build
	scripts/check-includes
	scripts/check-format
	scripts/draw-layers --check
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-package
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory fuzz

bench: build
	bench/run-all $(BUILD)

# docs/layers.svg, drawn from the includes; `make test` fails while it is out of date.
docs:
	scripts/draw-layers

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
