# The two commands of the README: `make play` builds and starts the game, `make test`
# builds and runs every test. Both install what they need first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_PRESET := $(if $(CI),ci,debug)

.PHONY: play test asan-test bench package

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
