# Sourced by the benchmarks: the generated extracts they share under $out
# (bench/out/), made by $gen (talmo_gen) once per kind, size and seed, the
# clock they time runs by and the median they report.

# The time of day in seconds, with a decimal point whatever the locale.
now() { echo "${EPOCHREALTIME/,/.}"; }

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The folder holding the generated `kind` extract (KIND.GED) of `bytes`
# bytes made with `seed`; made the first time it is asked for.
input_dir() {
  local kind=$1 bytes=$2 seed=$3 dir name
  dir=$out/$kind-$bytes-$seed
  name=$(echo "$kind" | tr a-z A-Z).GED
  if [ ! -f "$dir/$name" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$gen" "$kind" "$bytes" "$seed" >"$dir/$name.part"
    mv "$dir/$name.part" "$dir/$name"
  fi
  echo "$dir"
}

# Leaves only the extract in its folder: what a run wrote there is removed.
clean_dir() { find "$1" -maxdepth 1 -type f ! -name '*.GED' -delete; }
