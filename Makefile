# Steady Drive: one entry point for set-up, build, tests and play.
# Every Debian package the project needs, in one place.
PACKAGES := cmake ninja-build g++ pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libsqlite3-dev libbullet-dev libcurl4-openssl-dev libssl-dev libpng-dev \
  nlohmann-json3-dev libmcrypt-dev \
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev libvorbis-dev \
  fonts-dejavu-core libgl1-mesa-dri xvfb xauth sox python3 \
  help2man appstream desktop-file-utils dpkg-dev \
  clang clang-format clang-tidy libclang-rt-14-dev

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja

.PHONY: all deps build install package test play bench sanitize fuzz fuzz-build levels content cars format format-check lint clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then echo "deps: all packages present"; exit 0; fi; \
	echo "deps: installing$$missing"; \
	if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; \
	else echo "deps: need root; run: apt-get update && apt-get install -y$$missing" >&2; exit 1; fi; \
	$$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Window tests draw under a virtual X server. Whether there is one is asked when the recipe runs,
# after deps has installed xvfb, so the first `make test` on a fresh machine uses it too; a run
# under it requires the display (SD_REQUIRE_DISPLAY), so a window test that cannot open one fails
# rather than skips. Without xvfb-run the tests use the desktop's display, or skip. -noreset:
# the server would otherwise reset when its last window closes, and a test opening the next
# window at that moment finds no display.
WITH_DISPLAY = if command -v xvfb-run >/dev/null 2>&1; then \
	  export SD_REQUIRE_DISPLAY=$${SD_REQUIRE_DISPLAY:-1}; \
	  set -- xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"; \
	else set --; fi;

# Installs the game the Debian way for a game (the program as games/steady-drive, its files in
# share/games/steady-drive) and the tools (bin/) under PREFIX; DESTDIR stages as usual.
PREFIX ?= /usr/local
install: deps build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The .deb packages in $(BUILD)/: steady-drive (the game) and steady-drive-tools.
package: deps build
	cd $(BUILD) && cpack

test: deps build
	@$(WITH_DISPLAY) set -x; "$$@" ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

play: deps build
	$(BUILD)/bin/drive

bench: deps build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSD_SANITIZE=ON -DSD_BENCH=OFF

sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@$(WITH_DISPLAY) set -x; \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	  "$$@" ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE no_sanitize

# Fuzz targets (libFuzzer, clang) as NAME:SEED_FOLDER; each runs for FUZZ_TIME seconds.
# New inputs go to the build folder's corpus (listed first), never into the repository.
# Inputs are cut at 64 KiB, authored scenes at 256 KiB: half the shipped scenes are over 64 KiB.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_TARGETS := fuzz_ads_decrypt:fuzz/ads/corpus fuzz_ads_feed_reply:fuzz/ads/feed-corpus \
  fuzz_xcry_line:fuzz/xcry/corpus fuzz_xcry_author:assets/levels/scenes fuzz_png:fuzz/media/png-corpus fuzz_audio:fuzz/media/audio-corpus \
  fuzz_data_assets:fuzz/data/corpus fuzz_level_map:fuzz/tracks/corpus \
  fuzz_pref_file:fuzz/prefs/file-corpus fuzz_pref_texts:fuzz/prefs/texts-corpus

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSD_FUZZ=ON -DSD_BENCH=OFF

# Builds every fuzz target without running it (CI), so that none of them rots.
fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),$(firstword $(subst :, ,$(t))))

fuzz: deps $(FUZZ_BUILD)/build.ninja
	@set -e; for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; seeds=$${t#*:}; \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$name; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "== $$name for $(FUZZ_TIME) s"; \
	  case $$name in fuzz_xcry_author) len=262144;; *) len=65536;; esac; \
	  $(FUZZ_BUILD)/bin/$$name -max_total_time=$(FUZZ_TIME) -max_len=$$len \
	    -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/$$name $$seeds; \
	done

# Regenerates every generated file in assets/ from the generator programs, in order: car meshes,
# textures, sounds, music and interface art, the pixel level maps, then the levels (their
# pictures use the textures). The same build writes the same bytes.
content: deps build
	$(MAKE) cars
	$(BUILD)/bin/mediagen --out assets
	cd assets/maps && python3 make_maps.py
	$(MAKE) levels

# Rewrites the car and traffic meshes of assets/meshes from their designs (src/content).
cars: deps build
	$(BUILD)/bin/meshgen --out assets

# Writes the generated levels' scenes and meshes, rebuilds the packaged level text and level
# data from every authored scene in assets/levels/scenes, then draws the level pictures.
levels: deps build
	$(BUILD)/bin/levelgen meshes
	$(BUILD)/bin/levelgen scenes
	$(BUILD)/bin/levelgen par
	assets/levels/make_levels.sh $(BUILD)/bin/xcry
	$(BUILD)/bin/levelgen thumbs

SOURCES_CMD := find src apps tests bench fuzz \( -name '*.h' -o -name '*.cpp' \) -print

format:
	$(SOURCES_CMD) | xargs clang-format -i

# Fails on any formatting slip (CI runs it first: it takes a second).
format-check: deps
	$(SOURCES_CMD) | xargs clang-format --dry-run -Werror

# clang-tidy with the checks of .clang-tidy over every source of src/ and apps/.
lint: deps build
	find src apps -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
