# The two commands of the README: `make play` builds and starts the game, `make test`
# builds and runs every test. Both install what they need first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_PRESET := $(if $(CI),ci,debug)

.PHONY: play test asan-test bench package

play:
	@tools/install-deps.sh play
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/apps/storeys/storeys $(ARGS)

test:
	@tools/install-deps.sh test
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	ctest --preset $(TEST_PRESET) -j $(JOBS)

# The Debian package of the release build, in build/package/ (install it with
# sudo apt install ./build/package/storeys_*.deb).
package:
	@tools/install-deps.sh play
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cpack --config build/release/CPackConfig.cmake -B build/package
	@ls build/package/storeys_*.deb

asan-test:
	@tools/install-deps.sh test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
