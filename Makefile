# The two commands of the README, and the longer runs that are not part of them.
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run every test, plainly and
#               under AddressSanitizer + UndefinedBehaviorSanitizer
#   make bench  benchmarks (release build)
#   make fuzz   every fuzz target for FUZZ_SECONDS seconds each (default 60)
#   make soak   long self-play run of the rules
#   make perf   whole-program figures of the game under Xvfb
#   make results  build and start the results server on 127.0.0.1:8080 with
#               results.sqlite in this folder
#   make load   bounded load test of the results server, SQLite and PostgreSQL

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: run test deps build bench fuzz soak perf results load clean format

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) $(BUILD_TARGETS)

# Playing needs the game only, not the results server.
run: BUILD_TARGETS = --target hexhive
run: build
	@./scripts/run-game.sh build

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)
	# This build's game publishes to a loopback results server, so that the test of
	# Publish from the game can run against one; the game of make run is left alone.
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEXHIVE_SANITIZE=ON -DHEXHIVE_RESULTS_HOST=http://127.0.0.1:8080 $(CMAKE_FLAGS)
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

results: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target hexhive-results
	./build/results/hexhive-results --listen 127.0.0.1:8080 --database sqlite:results.sqlite

load: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target hexhive-results
	./scripts/load-results.sh build-bench

clean:
	rm -rf build build-asan build-bench build-fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
