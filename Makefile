# The two commands that do everything on a fresh Debian 12 machine:
#   make demo   install what is missing, build in Release, compute moments from generated sample data
#   make test   install what is missing, build, run every test
# With CI=true, `make test` also builds and runs the tests once with the sanitizers.

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DTORAN_WERROR=ON
  DEPS_FLAGS = --ci
endif

.PHONY: all deps build demo test test-asan package test-package screenshots format clean

all: build

deps:
	@scripts/install-deps $(DEPS_FLAGS)

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTORAN_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build/release -j $(JOBS)

demo: build
	@scripts/demo build/release

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)
ifeq ($(CI),true)
	$(MAKE) test-asan
endif

test-asan: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTORAN_SANITIZE=ON -DTORAN_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# A Debian package in build/package (programs, man pages, desktop entry); test-package builds it,
# checks it with lintian, installs it with apt, runs it from outside the source tree and removes it.
package: deps
	cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DTORAN_BUILD_TESTS=OFF \
	  -DTORAN_BUILD_BENCHMARKS=OFF -DTORAN_MANPAGES=ON $(CMAKE_FLAGS)
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack -G DEB

test-package:
	scripts/test-package

# Pictures of the window (main window with both tabs, both dialogs, the window after a calculation
# with its moments plot, the plot window and both image windows) in build/screenshots/, on a
# virtual X server when xvfb-run is there.
screenshots: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build/test -j $(JOBS) --target toranmoments-screenshots
	if command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1600x1200x24" build/test/tests/gui/toranmoments-screenshots build/screenshots; \
	else \
	  QT_QPA_PLATFORM=offscreen build/test/tests/gui/toranmoments-screenshots build/screenshots; \
	fi

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
