# Front door: every target installs what is missing, configures and builds first.
#
# Two build trees: build/ is the optimised game and tools (make run); build-test/ holds
# everything (tests and benchmarks included) under AddressSanitizer and
# UndefinedBehaviorSanitizer, so one compile serves both make test and make sanitize.
BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DTAMARISK_TESTS=OFF -DTAMARISK_BENCH=OFF
# Line tables only: full debug info would double the sanitizer build's time.
TEST_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DTAMARISK_SANITIZE=ON
# intercept_tls_get_addr=0: LeakSanitizer's exit-time scan can crash in g++ 12's runtime
# when it intercepts __tls_get_addr ("Tracer caught signal 11"), failing tests that passed.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps configure build build-tests run test sanitize tsan bench fuzz clean school soak

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game; on a fresh machine the demo school service runs beside it (tools/school/run-game.sh).
run: build
	@tools/school/run-game.sh $(BUILD)

# The school service on the demo roster (HTTPS on SCHOOL_PORT, default 8443; HTTP on
# SCHOOL_HTTP_PORT, default 8080), database and certificate in $(BUILD)/school-demo.
school: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tamarisk-school
	@tools/school/demo.sh $(BUILD)/tamarisk-school $(BUILD)/school-demo

# The server link's soak (minutes, so outside make test): the real service behind a proxy
# that fails 30 % of requests, the game's side killed and restarted at random, then a check
# that every save arrived. SOAK_ARGS passes options (--saves, --pupils, --fail, --seed).
soak: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tamarisk-school tamarisk-soak
	@python3 tools/soak/soak.py $(BUILD) $(SOAK_ARGS)

build-tests: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja $(TEST_CMAKE_FLAGS) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)

test: build-tests
	@$(SANITIZER_ENV) ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

# The same suite and build as make test, run on its own (leaks reported too).
sanitize: build-tests
	@$(SANITIZER_ENV) ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

# The suite under ThreadSanitizer, for changes to the pool, the dispatcher or anything
# that hands work between threads (its own tree: TSan cannot share a build with ASan).
# scripts/tsan.supp names the third-party libraries whose own threads it cannot follow.
TSAN_ENV = TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/scripts/tsan.supp"
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1 -g1" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DTAMARISK_BENCH=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@$(TSAN_ENV) ctest --test-dir build-tsan --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMARISK_TESTS=OFF >/dev/null
	@cmake --build build-release -j $(JOBS)
	@for b in build-release/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	@CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMARISK_FUZZ=ON -DTAMARISK_TESTS=OFF -DTAMARISK_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/logs
	@for f in build-fuzz/fuzz_*; do [ -f $$f ] && [ -x $$f ] || continue; name=$$(basename $$f); seeds=fuzz/corpus/$${name#fuzz_}; \
		echo "== $$f ($(FUZZ_SECONDS) s)"; mkdir -p build-fuzz/corpus/$$name; \
		[ -d $$seeds ] || seeds=; \
		dict=fuzz/$${name#fuzz_}.dict; if [ -f $$dict ]; then dict=-dict=$$dict; else dict=; fi; \
		$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 $$dict build-fuzz/corpus/$$name $$seeds > build-fuzz/logs/$$name.log 2>&1; \
		status=$$?; tail -n 3 build-fuzz/logs/$$name.log; [ $$status -eq 0 ] || exit 1; done

clean:
	rm -rf build build-test build-release build-fuzz build-tsan
