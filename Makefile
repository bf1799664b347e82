# The two commands of the README, and the longer runs that are not part of them.
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run every test, plainly and
#               under AddressSanitizer + UndefinedBehaviorSanitizer
#   make bench  benchmarks (release build)
#   make fuzz   every fuzz target for FUZZ_SECONDS seconds each (default 60)
#   make soak   long self-play run of the rules
#   make perf   whole-program figures of the game under Xvfb
#   make format-check   fails when a C++ file is not as clang-format makes it

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: run test deps build bench fuzz soak perf clean format format-check

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	@./scripts/run-game.sh build

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEXHIVE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	./scripts/run-benchmarks.sh build-bench

soak: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target hexhive-selfplay
	./build-bench/tools/hexhive-selfplay 10000

fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEXHIVE_FUZZ=ON -DHEXHIVE_TESTS=OFF -DHEXHIVE_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

perf: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	./scripts/perf.sh build-bench

clean:
	rm -rf build build-asan build-bench build-fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	./scripts/check-format.sh
