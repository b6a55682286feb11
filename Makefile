# Two commands set up a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
# A language that translates system messages: the tests check that ours stay English.
TEST_LOCALE := de_DE.UTF-8

.PHONY: deps test-deps build run test test-sanitize bench fuzz package format-check screenshots \
	windows-deps windows windows-installer test-windows web-deps web serve-web test-web

deps:
	@scripts/install-deps.sh

# The tests also cross-build the serial link for Windows and run it under Wine, and check
# the Debian packages with the desktop's validators, lintian and hardening-check (devscripts),
# and read veltrix-cli's waveform dumps with GTKWave's vcd2fst; a German locale shows system
# messages staying English; the windows' placement is checked under the openbox window manager
# on a virtual X server. xdg-mime (with File::MimeInfo's mimetype, which it asks outside a
# desktop session) checks that the package's file type reaches the desktop. Poppler's
# pdftotext and pdfinfo read the handout back.
test-deps:
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 desktop-file-utils appstream lintian \
		devscripts gtkwave locales xvfb xauth openbox xdg-utils shared-mime-info libfile-mimeinfo-perl \
		poppler-utils
	@scripts/generate-locales.sh $(TEST_LOCALE)

# What only the tests build: the Windows cross-build of the logic that the Wine tests run. A
# plain build leaves it out, so that each compile error shows once.
TEST_FLAGS := -DVELTRIX_WINE_TEST=ON
BUILD_FLAGS :=
test: BUILD_FLAGS := $(TEST_FLAGS)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) $(BUILD_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/ui/veltrix

test: test-deps build
	QT_QPA_PLATFORM=offscreen VELTRIX_TEST_LOCALE=$(TEST_LOCALE) VELTRIX_JOBS=$(JOBS) \
		ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIX_SANITIZE=ON \
		$(TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen VELTRIX_TEST_LOCALE=$(TEST_LOCALE) \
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

# Windows, from this machine: Qt cross-built from Debian's own source once (cached outside
# the work tree, see scripts/build-qt-windows.sh), the programs and the suite built with it
# and run under Wine on a virtual X server, and the setup program installed, started and
# removed in a fresh Wine prefix.
WINDOWS_BUILD ?= build-windows
windows-deps:
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 nsis librsvg2-bin icoutils \
		xvfb xauth x11-utils imagemagick fonts-wine

windows: windows-deps
	@qt="$$(scripts/build-qt-windows.sh)" && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVELTRIX_WINDOWS_QT="$$qt" >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows-installer: windows
	@cmake --build $(WINDOWS_BUILD) --target windows-installer

# The Wine suite's windows share one X server and one Wine: more than eight at once only
# make them wait on each other.
WINE_JOBS ?= $(shell n=$(JOBS); echo $$(( n < 8 ? n : 8 )))
# The Windows suite, then the Linux test that drives the Windows window against the fake board
# (once more where its first run fails: once, under Wine, its window ended with code 1, for a
# reason not found yet).
test-windows: windows-installer build
	xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(WINE_JOBS)
	VELTRIX_WINDOWS_BUILD="$(abspath $(WINDOWS_BUILD))" \
	VELTRIX_WINDOWS_QT="$$(scripts/build-qt-windows.sh --prefix)" \
		ctest --test-dir $(BUILD) --output-on-failure -R test_window_wine --repeat until-pass:2

# The browser: Qt for WebAssembly cross-built from Debian's own source once (cached outside
# the work tree, see scripts/build-qt.sh), the program built with it into $(WEB_BUILD)/site/,
# a folder any web server serves (docs/web.md). The browser tests drive Debian's chromium
# headless through its DevTools protocol (tests/web/).
WEB_BUILD ?= build-web
WEB_PORT ?= 8024
WEB_CMAKE_FLAGS ?=
# emcc's Python and node as Debian installs them (see scripts/build-qt.sh).
WEB_ENV = EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
web-deps:
	@scripts/install-deps.sh emscripten brotli librsvg2-bin ninja-build

web: web-deps
	@qt="$$(scripts/build-qt.sh wasm)" && \
	$(WEB_ENV) EMSDK="$$qt/emsdk" "$$qt/bin/qt-cmake" -S . -B $(WEB_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release \
		-DQT_CHAINLOAD_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
		$(WEB_CMAKE_FLAGS) >/dev/null && \
	$(WEB_ENV) EMSDK="$$qt/emsdk" cmake --build $(WEB_BUILD) -j $(JOBS)
	@ls -l $(WEB_BUILD)/site/veltrix.*.wasm*

serve-web: web
	@scripts/serve-web.py $(WEB_BUILD)/site $(WEB_PORT)

test-web: web
	@scripts/install-deps.sh chromium node-ws
	@tests/web/run.sh $(WEB_BUILD)/site
