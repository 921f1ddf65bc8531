# Sourced by the benchmarks: the generated extracts they share under $out
# (bench/out/), made by $gen (talmo_gen) once per kind, size and seed, and
# the median they report.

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
