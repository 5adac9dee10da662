# Hyperbale: build, run, install, test, benchmark, fuzz.
# Every target first installs the Debian packages that it needs and that are missing (apt-get,
# non-interactive).

# Packages the programs need to build and run.
RUN_PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev libpng-dev \
                console-setup-linux libcli11-dev nlohmann-json3-dev
# ... and the tests, the benchmarks and the fuzzers as well.
PACKAGES := $(RUN_PACKAGES) clang libclang-rt-14-dev bzip2 \
            libgtest-dev libgmock-dev libbenchmark-dev kbd tmux \
            libdeflate-dev libdeflate-tools zstd pigz xz-utils gzip zip unzip arj xvfb xterm xdotool \
            python3 clang-format

JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
BUILD   := build
TESTBLD := build-test
FUZZBLD := build-fuzz
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all programs run install test bench fuzz format deps deps-run clean

all: programs

# Installs the packages of $(1) that are missing.
define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps:
	$(call install_missing,$(PACKAGES))

# The release tree, of the programs only (until `make bench` adds the tests and benchmarks).
$(BUILD)/build.ninja: | deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHBX_TESTS=OFF

$(TESTBLD)/build.ninja: | deps
	cmake -S . -B $(TESTBLD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHBX_SANITIZE=ON

programs: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	./scripts/run.sh

# The programs into $(PREFIX)/bin, HBX.HLP and XSTUB.OVL into $(PREFIX)/share/hyperbale, the
# manual pages into $(PREFIX)/share/man/man1; staged under $(DESTDIR) when it is given.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: $(TESTBLD)/build.ninja
	cmake --build $(TESTBLD) -j $(JOBS)
	cd $(TESTBLD) && ctest --output-on-failure -j $(JOBS)

# The benchmarks build on the test kits: the release tree is configured with them.
bench: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHBX_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	./bench/run.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS (default 600), FUZZ_PARALLEL side by side (default 1); a
# table of executions, coverage and findings at the end (fuzz/run.sh).
fuzz: deps
	cmake -S . -B $(FUZZBLD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHBX_FUZZ=ON
	cmake --build $(FUZZBLD) -j $(JOBS) --target hbx_fuzzers
	./fuzz/run.sh $(FUZZBLD)

# Every tracked C++ file in the house style of .clang-format (clang-format 14).
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TESTBLD) $(FUZZBLD)
