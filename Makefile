# Lustrane: the everyday commands. Each one installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: all bootstrap configure build run test bench sim validate fuzz package clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	@scripts/bootstrap
	cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: bootstrap configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/lustrane ]; then $(BUILD)/src/lustrane $(ARGS); \
	else echo "run: the desktop game is not built yet"; exit 1; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# The .deb in $(BUILD)/: lustrane_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b $(ARGS) || true; done

sim: build
	$(BUILD)/src/lustrane-sim $(if $(ARGS),$(ARGS),--help)

validate: build
	$(BUILD)/src/lustrane-sim validate --levels 1-5000 --seeds 4 --bot greedy --jobs $(JOBS) --out $(BUILD)/validate.json

# Each fuzz target runs for FUZZ_TIME seconds from its seeds in fuzz/corpus/<target>/; what it
# learns goes to build-fuzz/corpus/<target>/ and crashing inputs to build-fuzz/crashes/<target>/.
# ARGS replace the run options, e.g. ARGS="-runs=100000". FUZZ_MAX_LEN is long enough for the
# JSON readers' nesting limit (64 levels) and a full stored progress to be reached.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 30
FUZZ_MAX_LEN ?= 131072
FUZZ_TARGETS := fuzz_map_reader fuzz_settings_file fuzz_saved_game fuzz_progress fuzz_scenario fuzz_replay
fuzz: bootstrap
	@scripts/bootstrap-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DLUSTRANE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target fuzz_all -j $(JOBS)
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes/$$t; \
	  echo "== $$t"; \
	  $(FUZZ_BUILD)/fuzz/$$t -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t/ -max_len=$(FUZZ_MAX_LEN) \
	    $(if $(ARGS),$(ARGS),-max_total_time=$(FUZZ_TIME) -timeout=10 -print_final_stats=1) \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: inputs that fail were found by:$$failed (see $(FUZZ_BUILD)/crashes/)"; exit 1; fi

clean:
	rm -rf $(BUILD)
