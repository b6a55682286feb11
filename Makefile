# Two commands set up a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps test-deps build run test test-sanitize bench fuzz package format-check screenshots

deps:
	@scripts/install-deps.sh

# The tests also cross-build the serial link for Windows and run it under Wine, and check
# the Debian packages with the desktop's validators, lintian and hardening-check (devscripts).
test-deps:
	@scripts/install-deps.sh g++-mingw-w64-x86-64 wine64 desktop-file-utils appstream lintian \
		devscripts

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/ui/veltrix

test: test-deps build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# A Release build of the programs alone, packed into $(PACKAGE_BUILD)/veltrix_<version>_<arch>.deb
# and $(PACKAGE_BUILD)/veltrix-cli_<version>_<arch>.deb.
PACKAGE_BUILD ?= build-package
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELTRIX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cpack -G DEB -B $(PACKAGE_BUILD) --config $(PACKAGE_BUILD)/CPackConfig.cmake >/dev/null
	@ls $(PACKAGE_BUILD)/veltrix*_*.deb

# The pictures of docs/images: the program plays the first lesson (docs/first-program.md) on a
# virtual X server against the fake board and photographs its windows.
screenshots: build
	@scripts/install-deps.sh xvfb xauth fonts-dejavu-core
	@tests/screenshots/run.sh $(BUILD) docs/images

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD ?= build-asan
test-sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIX_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Release build of bench/, one line per figure with its reference and ratio.
bench: deps
	@JOBS=$(JOBS) bench/run.sh

# Each libFuzzer target of fuzz/ for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) fuzz/run.sh

# Every tracked C++ source in the style of .clang-format.
format-check:
	@scripts/install-deps.sh clang-format
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
