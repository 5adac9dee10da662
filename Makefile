# Hyperbale: build, run, test, benchmark, fuzz.
# Every target first installs the Debian packages that are missing (apt-get, non-interactive).

# Packages the build, the tests, the benchmarks and the fuzzers need.
PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev pkg-config bzip2 \
            libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev \
            libsdl2-dev libpng-dev kbd console-setup-linux tmux \
            libdeflate-dev zstd xz-utils gzip arj xvfb python3 clang-format

JOBS    ?= $(shell nproc)
BUILD   := build
TESTBLD := build-test
FUZZBLD := build-fuzz
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all run test bench fuzz format deps clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(TESTBLD)/build.ninja: | deps
	cmake -S . -B $(TESTBLD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHBX_SANITIZE=ON

run: all
	./scripts/run.sh

test: $(TESTBLD)/build.ninja
	cmake --build $(TESTBLD) -j $(JOBS)
	cd $(TESTBLD) && ctest --output-on-failure -j $(JOBS)

bench: all
	./bench/run.sh $(BUILD)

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
