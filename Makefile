# The two commands of the README: `make play` builds and starts the game, `make test`
# builds and runs every test. Both install what they need first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_PRESET := $(if $(CI),ci,debug)

.PHONY: play test web-test asan-test bench package

# Only the game and what it loads are built (not the tests, tools and benchmarks).
play:
	@tools/install-deps.sh play
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target storeys
	./build/release/apps/storeys/storeys $(ARGS)

test:
	@tools/install-deps.sh test
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	ctest --preset $(TEST_PRESET) -j $(JOBS)
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web-test; \
	else echo "emscripten is not installed: the WebAssembly tests are left out"; fi

# The economy, save and text tests built as WebAssembly (emscripten) and run under node, in
# build/web/. Emscripten's optimiser finds its JavaScript parser through NODE_PATH.
web-test:
	@tools/install-deps.sh test
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	ctest --preset web -j $(JOBS)

# The Debian package, built by dpkg-buildpackage with debhelper (debian/), in build/package/
# (install it with sudo apt install ./build/package/storeys_*.deb).
package:
	@tools/install-deps.sh package
	tools/build-package.sh $(JOBS)

asan-test:
	@tools/install-deps.sh test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
