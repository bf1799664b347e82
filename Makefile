# The two commands of the README, and the longer runs that are not part of them.
#   make run    install what the game needs, build only the game, start it
#   make test   install what is missing, build, run every test, plainly and
#               under AddressSanitizer + UndefinedBehaviorSanitizer
#   make deb    the game's Debian package in build-deb/, checked with lintian
#   make deb-results  the results server's package in build-deb-results/, checked
#               with lintian, then installed, upgraded and purged in a clean
#               Debian 12 root (needs the network for that root the first time)
#   make bench  benchmarks (release build)
#   make fuzz   every fuzz target for FUZZ_SECONDS seconds each (default 60)
#   make soak   long self-play run of the rules, then an hour's worth of random
#               play of the whole game, fast, watching its resident set
#   make perf   whole-program figures of the game beside peer games under Xvfb:
#               play, help window, a bouncing ball, start-up (RUNS, PEERS)
#   make results  build and start the results server on 127.0.0.1:8080 with
#               results.sqlite in this folder
#   make load   bounded load test of the results server, SQLite and PostgreSQL,
#               then its reading pages over a million stored results, then
#               Lighthouse's performance score of its pages
#   make snapshots  draws the art tests' reference pictures anew, after an
#               intended change of the art (tests/art/snapshots)
#   make format-check   fails when a C++ file is not as clang-format makes it

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: run game test deps deps-run build deb deb-results bench fuzz soak perf results results-build load snapshots clean format format-check

deps-run:
	@./scripts/install-deps.sh run

deps:
	@./scripts/install-deps.sh test

# The game alone, in a folder of its own: no tests, benchmarks or tools.
game: deps-run
	@echo "Configuring the game in build-game/"
	@cmake -S . -B build-game -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
	  -DHEXHIVE_TESTS=OFF -DHEXHIVE_RESULTS=OFF $(CMAKE_FLAGS)
	@echo "Building the game (a few minutes the first time)"
	@cmake --build build-game -j $(JOBS) --target hexhive

run: game
	@echo "Starting HexHive"
	@./scripts/run-game.sh build-game

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) $(BUILD_TARGETS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)
	# This build's game publishes to a loopback results server, so that the test of
	# Publish from the game can run against one; the game of make run is left alone.
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEXHIVE_SANITIZE=ON -DHEXHIVE_RESULTS_HOST=http://127.0.0.1:8080 $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Debian's own way: dpkg-buildpackage over debian/, from a clean copy of the
# tree, and lintian. A build profile leaves the other package out.
deb:
	@./scripts/install-deps.sh deb
	./scripts/build-deb.sh build-deb pkg.hexhive.noresults

# The server's package, then installed, upgraded, removed and purged in a clean
# Debian 12 root, its unit and the sample nginx site checked there.
deb-results:
	@./scripts/install-deps.sh deb-results
	./scripts/build-deb.sh build-deb-results pkg.hexhive.nogame
	./scripts/check-results-deploy.sh build-deb-results

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	./scripts/run-benchmarks.sh build-bench

soak: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target hexhive-selfplay perf_game hexhive_sound_module
	./build-bench/tools/hexhive-selfplay 10000
	./scripts/soak-game.sh build-bench

fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEXHIVE_FUZZ=ON -DHEXHIVE_TESTS=OFF -DHEXHIVE_GUI=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

perf: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_BENCH=ON -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	./scripts/perf.sh build-bench

# The server alone needs neither Qt nor the test libraries.
results-build:
	@./scripts/install-deps.sh results
	cmake -S . -B build-results -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXHIVE_GUI=OFF \
	  -DHEXHIVE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-results -j $(JOBS) --target hexhive-results

results: results-build
	./build-results/results/hexhive-results --listen 127.0.0.1:8080 --database sqlite:results.sqlite

load: deps results-build
	./scripts/load-results.sh build-results
	./scripts/load-reading.sh build-results
	./scripts/page-speed.sh build-results

# The references are drawn by the same build as make test's first; look at the
# changed pictures (git diff shows which) before committing them.
snapshots: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target test_art
	HEXHIVE_UPDATE_SNAPSHOTS=1 ./build/tests/art/test_art --gtest_filter='MainStates/*'
	-git status --short tests/art/snapshots

clean:
	rm -rf build build-game build-deb build-asan build-bench build-fuzz build-results build-deb-results

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	./scripts/check-format.sh
