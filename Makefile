# The two commands of the README: `make run` and `make test`.
.PHONY: run test build build-run install asan tsan nosse2 fuzz ci bench clean

JOBS ?= $(shell nproc)
# Where `make install` puts the program, its manual page and the README.
PREFIX ?= /usr/local
# Extra cmake flags for the run's build (CI proves it needs no GoogleTest).
RUN_CMAKE_FLAGS ?=

build:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

# The program alone, without the tests: installs the build tools when they
# are missing, and needs nothing else.
build-run:
	bash tools/install-build-deps.sh
	cmake --preset run $(RUN_CMAKE_FLAGS) >/dev/null
	cmake --build --preset run -j $(JOBS)

# Converts the bundled sample extracts into every output format, in build-run/run/.
run: build-run
	bash tools/run-samples.sh build-run/talmo build-run/run

install: build-run
	cmake --install build-run --prefix "$(PREFIX)"

# Installs what the build and the tests need, builds, and runs every test.
test:
	bash tools/install-build-deps.sh
	bash tools/install-test-deps.sh
	$(MAKE) build
	ctest --preset dev

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	bash tools/install-build-deps.sh
	bash tools/install-test-deps.sh
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan

# The tests that run several threads, under ThreadSanitizer.
tsan:
	bash tools/install-build-deps.sh
	bash tools/install-test-deps.sh
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

# The unit tests with the plain fallbacks of the hand-vectorised files, as
# on a machine without SSE2.
nosse2:
	bash tools/install-build-deps.sh
	bash tools/install-test-deps.sh
	cmake --preset nosse2 >/dev/null
	cmake --build --preset nosse2 -j $(JOBS)
	ctest --preset nosse2

# Each fuzz target for a short, fixed time.
fuzz:
	bash tools/install-build-deps.sh
	bash tools/install-test-deps.sh
	bash fuzz/run.sh 60

ci: test asan tsan nosse2 fuzz

bench: build
	bash bench/run.sh

clean:
	rm -rf build build-asan build-tsan build-nosse2 build-release build-fuzz build-run
