# Lustrane: the everyday commands. Each one installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: all bootstrap configure build run test bench sim validate clean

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

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b $(ARGS) || true; done

sim: build

validate: build
	$(BUILD)/src/lustrane-sim validate --levels 1-5000 --seeds 4 --bot greedy --jobs $(JOBS) --out $(BUILD)/validate.json

clean:
	rm -rf $(BUILD)
