#!/usr/bin/env bash
# Bad-input and file-fault matrix: every row of a table takes a known-good
# input set, spoils it in one way, runs a program on it in a scratch directory
# with standard input at its end, and checks how the run ended.
#
#   bad_inputs.sh BIN_DIR TABLE [ROW_NAME | --marked=HELPER | --unmarked]
#
# Rows that call as_other_user (they need root), console_on_terminal (script(1))
# or memory_sweep (a build without AddressSanitizer) may be skipped where that
# is missing. --marked=HELPER runs only the rows of the first of those three
# helpers that their mutation calls, --unmarked the rows that call none. The
# script ends with status 0 when no row failed, 77 when every row it took was
# skipped, and 1 when a row failed.
# A table row is seven fields separated by "|" (lines starting with # and
# blank lines are passed over); the mutation comes last and may itself hold "|":
#
#   name | program | base | status | error text | checks | mutation
#
#   program   17 (QUORVIX_v1.7) or 16 (QUORVIX_v1.6)
#   base      the input set: small (tests/e2e/cases/v17_small_run),
#             forced (v17_forced_take_all: every step forced to take),
#             seeded (example_stormwater_seeded),
#             stormwater (example_stormwater)
#   mutation  shell code run in the scratch directory before the run (helpers
#             below: setline, dropline, droplast, genlines, ...); "-" for none
#   status    the exit status the run must end with (408 is seen as 152)
#   error     text the error stream must hold ("-": nothing required; with a
#             non-zero status the stream must always hold "QUORVIX: error N:")
#   checks    ";"-separated checks of the console and the files:
#               con=all         console equals the unspoilt run's console
#               con=N           console is the first N lines of that console
#               con=N+TEXT      ... followed by the lines of TEXT (\n between;
#                               these two compare lines without trailing blanks)
#               con~TEXT        console holds TEXT
#               con^N+TEXT      console begins as con=N+TEXT would have it all
#               pauses=N        N pause prompts on the console
#               same=F          file F equals the unspoilt run's file F
#               empty=F         file F exists and is empty
#               absent=F        file F does not exist
#               lines=F:N       file F has N lines
#               has=F:TEXT      file F holds TEXT
#               line=F:N:TEXT   line N of file F is TEXT
#               md5=F:SUM       file F has the MD5 sum SUM (.stdout: the console)
#               minlines=F:N    file F has at least N lines
#               maxlines=F:N    file F has at most N lines (.stdout: the console)
#               wholelines      every file the run wrote ends with a whole line
#               sameants        "solution_storage.txt" and "constraint_record.txt"
#                               hold the same ants (one line and two lines each);
#                               a log that was a stream (fifo_stalled_reader)
#                               may end with part of one more ant
#               unchanged       no file of the directory changed, came or
#                               went during the run (name, type, size,
#                               modification time and MD5 sum of each)
# Rows about the run's surroundings rather than its inputs use the markers
# console_to_dead_pipe, file_size_limit, signal_when, memory_sweep,
# console_on_terminal, lock_held, beside_first_run, console_to_stalled_pipe,
# fifo_full, fifo_stalled_reader, stderr_to_full_pipe,
# console_nonblocking_late_reader, preload and fsize_at_signal (below).
# A run that a signal ends, that times out, or that fails without a
# diagnostic fails its row. Every row also runs once more with standard input
# closed instead of at its end, and must end the same way.
set -u
bin_dir=$(cd "$1" && pwd)
table=$2
only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
cases=$here/cases
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

base_dir() {
  case $1 in
    small) [ "$2" = 16 ] && echo "$cases/v16_small_run/input" || echo "$cases/v17_small_run/input" ;;
    forced) echo "$cases/v17_forced_take_all/input" ;;
    seeded) echo "$cases/example_stormwater_seeded/input" ;;
    stormwater) echo "$cases/example_stormwater/input" ;;
    *) echo "unknown base $1" >&2; exit 2 ;;
  esac
}

program_name() { [ "$1" = 16 ] && echo QUORVIX_v1.6 || echo QUORVIX_v1.7; }

# ---- mutation helpers (run inside the scratch directory) -------------------
setline() { # FILE N TEXT: line N becomes TEXT
  awk -v n="$2" -v t="$3" 'NR==n{print t; next}{print}' "$1" > "$1.new" && mv "$1.new" "$1"; }
insline() { # FILE N TEXT: TEXT becomes line N, the old line N follows it
  awk -v n="$2" -v t="$3" 'NR==n{print t}{print}' "$1" > "$1.new" && mv "$1.new" "$1"; }
dropline() { awk -v n="$2" 'NR!=n' "$1" > "$1.new" && mv "$1.new" "$1"; }
droplast() { sed -i '$d' "$1"; }
dropvalue() { sed -i '$s/[ ,]*[^ ,]*$//' "$1"; } # the last value of the last line
genlines() { # FILE COUNT TEXT: append COUNT lines of TEXT
  awk -v n="$2" -v t="$3" 'BEGIN{for(i=0;i<n;i++)print t}' >> "$1"; }
values() { # COUNT VALUE: one line of COUNT blank-separated VALUEs
  awk -v n="$1" -v v="$2" 'BEGIN{for(i=0;i<n;i++)printf "%s%s", (i?" ":""), v; print ""}'; }
# A Pareto record of the 2-objective, 3-decision-point fixture.
record() { printf '%20d%20.3f%20.3f%20.3f%20.3f    2,   2,   2,\n' "$1" "$2" "$3" "$2" "$3"; }
records() { # FILE COUNT: COUNT records none of which dominates another
  awk -v n="$2" 'BEGIN{for(i=1;i<=n;i++)printf "%20d%20.3f%20.3f%20.3f%20.3f    2,   2,   2,\n",i,i,-i,i,-i}' > "$1"; }
# The dynamic-visibility file of a 3-decision-point run, complete and small.
dvu_file() {
  printf '%s\n' "treatment size" 1 1 "bmp size" 1 2 "bmp type" 1 "3 2" blocks \
    "1 0 0 0" "2 0 0 0" "3 1 2 1" "0.5 1.5" "bmp sizes" "1 2" "3 4" options options "2 0.5 1.5" "1 2.0" \
    > dynamic_visibility_update.txt
}
dvu_on() { setline heuristic_search.txt 2 1; dvu_file; }
# Run the program as an unprivileged user in a directory it may write to,
# so that files the mutation protects stay out of its reach.
as_other_user() { chmod 777 .; touch .as_other_user; }
console_to_full() { touch .console_to_full; } # standard output on a full disk
close_stream() { touch ".close_$1"; }         # stdout or stderr closed
# Standard output a pipe whose reader has gone before the run starts.
console_to_dead_pipe() { touch .console_to_dead_pipe; }
file_size_limit() { echo "$1" > .file_size_limit; } # KIB: ulimit -f for the run
# SIGNAL WHEN...: the run gets SIGNAL (INT, TERM, HUP) once its state shows
# WHEN, never after a fixed time: "pause" (the pause prompt is on the console;
# standard input then never ends, and the row runs only in that mode),
# "lines FILE N" (FILE holds N lines) or "blocked" (the run is asleep in a
# system call: its state is S and /proc/PID/syscall shows the same call at
# three looks in a row, 50 ms apart).
signal_when() { echo "$*" > .signal; }
# Standard output a pipe that stays open but that nobody reads, filled to its
# capacity before the run (a pager left unscrolled): the run's first console
# write waits. What the run wrote there is not checked.
console_to_stalled_pipe() { touch .console_to_stalled_pipe; }
# FILE: FILE becomes a FIFO like that pipe (open, never read, full), so that
# the run opens it at once and its first write to it waits.
fifo_full() { echo "$1" > .fifo_full; }
# FILE BYTES: FILE becomes a FIFO whose reader reads BYTES bytes and then
# stalls with it still open (a log collector that falls behind); a signal_when
# "blocked" waits for the stall as well. Once the run has ended the reader
# takes the rest, and the checks see what it got in FILE's place (it may end
# inside a line: a stream's bytes cannot be taken back).
fifo_stalled_reader() { echo "$1 $2" > .fifo_stalled_reader; }
# The error stream a pipe like that: a diagnostic cannot go there, so the
# row's status is checked without one.
stderr_to_full_pipe() { touch .stderr_to_full_pipe; }
# Standard output a pipe left non-blocking (the fault shim sets the flag as
# the program starts, on the open file the pipe's writer shares), filled to
# its capacity: its reader starts only once the run is asleep waiting for it
# (as "blocked" above), and the console checked is what the reader got after
# the filling.
console_nonblocking_late_reader() { touch .console_nonblocking_late_reader; }
# VAR=VALUE...: the run with the fault shim (tests/e2e/shim, built next to
# the programs) preloaded and the variables set; the shim's header lists them.
# Skipped when the shim is not there.
preload() { printf '%s\n' "$@" > .preload; }
# FROM TO STEP: the run once without a limit, then under every address-space
# limit (ulimit -v, KiB) from FROM to TO; each must end normally, as the run
# without a limit did, or with the row's status and the files flushed. Skipped
# under AddressSanitizer, whose shadow memory needs more address space than
# any of the limits.
memory_sweep() { echo "$*" > .memory_sweep; }
# FILE EXTRA: just before a signal_when row's signal, the run's file-size limit
# becomes the position of its descriptor of FILE plus EXTRA bytes (prlimit), as
# a disk that fills up just then; skipped without prlimit(1).
fsize_at_signal() { echo "$*" > .fsize_at_signal; }
# Standard output a terminal (a pseudo-terminal of script(1)); the console
# is compared with the line ends the terminal gave it turned back. Runs only
# with standard input at its end, and is skipped where no pseudo-terminal can
# be opened (a chroot or container without devpts), as the probe built next
# to the programs finds.
console_on_terminal() { touch .console_on_terminal; }

# ---- two runs in one directory -------------------------------------------------
# A run holds its directory with an advisory lock (flock) on the first file it
# opens there.
run_lock=pareto_store1.txt
proc_state() { sed -n 's/^[0-9]* (.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null; }
alive() { local s; s=$(proc_state "$1"); [ -n "$s" ] && [ "$s" != Z ] && [ "$s" != X ]; }
gone() { ! alive "$1"; }
state_is() { [ "$(proc_state "$1")" = "$2" ]; } # PID STATE
has_lines() { [ "$(wc -l 2>/dev/null < "$1" || echo 0)" -ge "$2" ]; } # FILE N
done_or_gone() { "${@:2}" || gone "$1"; } # PID COMMAND...: COMMAND holds or PID has ended
# COMMAND...: polls it every 0.05 s until it holds, for at most 120 s; false
# when it never does. Every wait of the matrix is one of these.
wait_until() {
  local tries=0
  until "$@"; do
    [ $tries -lt 2400 ] || return 1
    sleep 0.05; tries=$((tries + 1))
  done
}
wait_for_lines() { # PID FILE N: until FILE holds N lines while PID runs; false if it never does
  wait_until done_or_gone "$1" has_lines "$2" "$3" && has_lines "$2" "$3"
}
# DIR: starts a process that holds the run's lock in DIR on a descriptor of
# its own, as a run would, and returns once it holds it (its process number in
# lock_holder).
hold_run_lock() {
  rm -f "$1/.lock_taken"
  bash -c 'cd "$1" && exec 9<>"$2" && flock -x 9 && : > .lock_taken && exec sleep 600' hold "$1" "$run_lock" \
    </dev/null >/dev/null 2>&1 &
  lock_holder=$!
  wait_until done_or_gone $lock_holder test -e "$1/.lock_taken" && [ -e "$1/.lock_taken" ] || return 1
  rm "$1/.lock_taken"
}
# Another process holds the run's lock for the whole run.
lock_held() { touch .lock_held; }
# The run's lock taken by a process that is killed (SIGKILL) before the run.
killed_lock_holder() { hold_run_lock . || return 1; kill -KILL $lock_holder; wait $lock_holder 2>/dev/null; true; }
# ITER FILE N: a first run of the row's program on the row's inputs with ITER
# iterations, killed (SIGKILL) once FILE holds N lines; its files stay.
killed_first_run() {
  cp ACO_input.txt .aco_input_kept && setline ACO_input.txt 2 "$1" || return 1
  "$bin_dir/$(program_name "$prog")" </dev/null >/dev/null 2>&1 &
  local pid=$!
  wait_for_lines $pid "$2" "$3" || { kill -KILL $pid; return 1; }
  kill -KILL $pid; wait $pid 2>/dev/null
  mv .aco_input_kept ACO_input.txt
}
# FILE N: a first run of the row's program on the row's inputs in the same
# directory, held stopped (SIGSTOP) once FILE holds N lines while the row's
# run, the second, runs, and let go on (SIGCONT) after it. The first must end
# as the same inputs end in a directory of their own: the same status,
# console, error stream and files.
beside_first_run() { echo "$*" > .first_run; }

# ---- the unspoilt runs -------------------------------------------------------
declare -A base_out
run_base() { # BASE PROGRAM -> directory with the unspoilt run's files
  local key="$1.$2"
  if [ -z "${base_out[$key]:-}" ]; then
    local d="$work/base.$key"
    mkdir -p "$d"
    cp -a "$(base_dir "$1" "$2")/." "$d/"
    (cd "$d" && timeout 120 "$bin_dir/$(program_name "$2")" </dev/null >.stdout 2>.stderr)
    local s=$?
    if [ $s != 0 ]; then echo "FAIL: the unspoilt $key run ended with $s"; cat "$d/.stderr"; exit 1; fi
    base_out[$key]=$d
  fi
}

failures=0
received=  # the log a fifo_stalled_reader row gave a stream
rows=0
skipped_rows=0
# The helper of a mutation that may make its row skip (see the header).
skip_group() {
  local m
  for m in as_other_user console_on_terminal memory_sweep; do
    [[ $1 =~ (^|[^a-z_])$m([^a-z_]|$) ]] && { echo "$m"; return; }
  done
}
trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; s=${s%"${s##*[![:space:]]}"}; printf '%s' "$s"; }

fail_row() { echo "FAIL $row_name ($mode): $*"; row_failed=1; }

check_console() { # SPEC
  local spec=$1 out=$scratch/.stdout bout=${base_out[$base.$prog]}/.stdout
  case $spec in
    all) cmp -s "$out" "$bout" || { fail_row "console differs from the unspoilt run"; diff "$bout" "$out" | head -10; } ;;
    '~'*) grep -qF -- "${spec#\~}" "$out" || fail_row "console lacks: ${spec#\~}" ;;
    '^'*)
      spec=${spec#^}
      local n=${spec%%+*} extra=${spec#*+}
      { head -n "$n" "$bout"; printf '%b\n' "$extra"; } > "$scratch/.want"
      head -n "$(wc -l < "$scratch/.want")" "$out" | sed 's/ *$//' | cmp -s - <(sed 's/ *$//' "$scratch/.want") || { fail_row "console begins differently:"; diff "$scratch/.want" "$out" | head -10; } ;;
    *)
      local n=${spec%%+*} extra=""
      [ "$n" != "$spec" ] && extra=${spec#*+}
      { head -n "$n" "$bout"; [ -n "$extra" ] && printf '%b\n' "$extra"; } > "$scratch/.want"
      sed 's/ *$//' "$out" | cmp -s - <(sed 's/ *$//' "$scratch/.want") || { fail_row "console differs:"; diff "$scratch/.want" "$out" | head -10; } ;;
  esac
}

run_checks() {
  local IFS=';' c
  for c in $checks; do
    c=${c#"${c%%[![:space:]]*}"}; c=${c%"${c##*[![:space:]]}"}
    [ -n "$c" ] || continue
    case $c in
      con=*) check_console "${c#con=}" ;;
      con~*) check_console "~${c#con~}" ;;
      con^*) check_console "^${c#con^}" ;;
      pauses=*)
        local got; got=$(grep -c "^ Press Enter to continue\.$" "$scratch/.stdout")
        [ "$got" = "${c#pauses=}" ] || fail_row "$got pause prompts, expected ${c#pauses=}" ;;
      same=*) local f=${c#same=}
        cmp -s "$scratch/$f" "${base_out[$base.$prog]}/$f" || fail_row "file $f differs from the unspoilt run's" ;;
      empty=*) local f=${c#empty=}
        { [ -f "$scratch/$f" ] && [ ! -s "$scratch/$f" ]; } || fail_row "file $f is not an existing empty file" ;;
      absent=*) [ -e "$scratch/${c#absent=}" ] && fail_row "file ${c#absent=} should not exist" ;;
      lines=*) local spec=${c#lines=}; local f=${spec%%:*} n=${spec#*:}
        local got; got=$(wc -l < "$scratch/$f" 2>/dev/null || echo none)
        [ "$got" = "$n" ] || fail_row "file $f has $got lines, expected $n" ;;
      has=*) local spec=${c#has=}; local f=${spec%%:*} t=${spec#*:}
        grep -qF -- "$t" "$scratch/$f" 2>/dev/null || fail_row "file $f lacks: $t" ;;
      line=*) local spec=${c#line=}; local f=${spec%%:*} rest=${spec#*:}; local n=${rest%%:*} t=${rest#*:}
        local got; got=$(sed -n "${n}p" "$scratch/$f" 2>/dev/null)
        [ "$got" = "$t" ] || fail_row "line $n of $f is '$got', expected '$t'" ;;
      md5=*) local spec=${c#md5=}; local f=${spec%%:*} want=${spec#*:}
        local got; got=$(md5sum < "$scratch/$f" 2>/dev/null | cut -d' ' -f1)
        [ "$got" = "$want" ] || fail_row "file $f has the MD5 sum $got, expected $want" ;;
      minlines=*) local spec=${c#minlines=}; local f=${spec%%:*} n=${spec#*:}
        local got; got=$(wc -l < "$scratch/$f" 2>/dev/null || echo 0)
        [ "$got" -ge "$n" ] || fail_row "file $f has $got lines, expected at least $n" ;;
      maxlines=*) local spec=${c#maxlines=}; local f=${spec%%:*} n=${spec#*:}
        local got; got=$(wc -l < "$scratch/$f" 2>/dev/null) || { fail_row "file $f cannot be read"; continue; }
        [ "$got" -le "$n" ] || fail_row "file $f has $got lines, expected at most $n" ;;
      wholelines)
        local f
        for f in "$scratch"/* "$scratch/.stdout"; do
          [ -f "$f" ] && [ -s "$f" ] || continue
          [ "${f##*/}" = "$received" ] && continue
          [ "$(tail -c 1 "$f" | od -An -c | tr -d ' ')" = '\n' ] || fail_row "file ${f##*/} ends inside a line"
        done ;;
      unchanged)
        cmp -s "$work/$row_name.$mode.before" "$work/$row_name.$mode.after" ||
          { fail_row "the run changed the directory:"; diff "$work/$row_name.$mode.before" "$work/$row_name.$mode.after" | head -10; } ;;
      sameants)
        local ants records
        ants=$(wc -l < "$scratch/solution_storage.txt"); records=$(wc -l < "$scratch/constraint_record.txt")
        # What a stream got may end with the first line of one more ant.
        [ "$received" = constraint_record.txt ] && records=$((records / 2 * 2))
        [ $((2 * ants)) = "$records" ] || fail_row "$ants ants in solution_storage.txt, $records lines in constraint_record.txt" ;;
      *) fail_row "unknown check: $c" ;;
    esac
  done
}

# Fills the pipe or FIFO PATH, which some descriptor holds open for reading,
# to its capacity without waiting.
fill_pipe() { dd if=/dev/zero of="$1" bs=4096 count=1024 oflag=nonblock 2>/dev/null; return 0; }

# The process number of the program that timeout(1) PID runs.
program_of() { pgrep -P "$1" | head -n 1; }

# Whether the program that timeout(1) PID runs is asleep in a system call: its
# state S and the same call seen at three looks in a row.
asleep_in_call() {
  local child call state last="" seen=0
  child=$(program_of "$1")
  [ -n "$child" ] || return 1
  while [ $seen -lt 3 ]; do
    state=$(cut -d' ' -f3 "/proc/$child/stat" 2>/dev/null) || return 1
    call=$(cat "/proc/$child/syscall" 2>/dev/null) || return 1
    case $call in running|-1*|'') return 1 ;; esac
    [ "$state" = S ] || return 1
    if [ -n "$last" ] && [ "$call" != "$last" ]; then return 1; fi
    last=$call; seen=$((seen + 1))
    [ $seen -lt 3 ] && sleep 0.05
  done
  return 0
}

# PID WHEN [FILE N]: the run shows the state that a signal_when row names
# (or has ended).
run_shows() {
  [ -z "$(jobs -rp)" ] && return 0
  case $2 in
    pause) grep -q "^ Press Enter to continue\.$" .stdout ;;
    blocked) { [ ! -e .fifo_stalled_reader ] || [ -e .reader_stalled ]; } && asleep_in_call "$1" ;;
    *) has_lines "$3" "$4" ;;
  esac
}

# A signal_when row's run: the program in the background, the signal once
# the run shows the state the row names; ends with the program's status.
signalled_run() {
  local sig when file n
  read -r sig when file n < .signal
  # A script's background job starts with interrupts ignored, and the run
  # keeps ignoring a stop signal it was started with: the signals are reset.
  local start=(env --default-signal=INT,TERM,HUP timeout --foreground 120 "${preload[@]}" "$1")
  if [ "$when" = pause ]; then mkfifo .silent_input; "${start[@]}" 0<>.silent_input >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&- &
  elif [ "$mode" = closed ]; then "${start[@]}" 0<&- >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&- &
  else "${start[@]}" </dev/null >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&- &
  fi
  local pid=$!
  wait_until run_shows $pid "$when" "$file" "$n"
  [ -e .fsize_at_signal ] && limit_file_size $pid
  kill -s "$sig" $pid
  wait $pid
}

# PID: a fsize_at_signal row's limit, set on the program that timeout(1) PID
# runs.
limit_file_size() {
  local file extra child fd pos=
  read -r file extra < .fsize_at_signal
  child=$(program_of "$1")
  for fd in /proc/"$child"/fd/*; do
    [ "$(readlink "$fd")" = "$PWD/$file" ] && pos=$(sed -n 's/^pos:[[:space:]]*//p' "/proc/$child/fdinfo/${fd##*/}")
  done
  [ -n "$pos" ] && prlimit --pid "$child" --fsize=$((pos + extra))
}

# A console_nonblocking_late_reader row's run: the reader of the console
# starts once the run is asleep waiting for it to take more.
late_reader_run() {
  local start=(timeout 120 "${preload[@]}" "$1")
  if [ "$mode" = closed ]; then "${start[@]}" 0<&- >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&- &
  else "${start[@]}" </dev/null >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&- &
  fi
  local pid=$!
  wait_until run_shows $pid blocked
  tr -d '\000' < .console_pipe > .stdout 3<&- 4<&- 5<&- 6>&- 7>&- &
  local reader=$!
  # Only the run writes to the pipe now: the reader sees its end with the run's.
  exec 3<&- 6>&-
  wait $pid
  local got=$?
  wait $reader
  return $got
}

# A memory_sweep row: the run once without a limit, then under each limit.
memory_sweep_row() {
  local from to step limit got f ran_out=0
  read -r from to step < "$scratch/.memory_sweep"
  rm "$scratch/.memory_sweep"
  local program=$bin_dir/$(program_name "$prog")
  if grep -aq __asan_init "$program"; then
    echo "note: $row_name skipped, AddressSanitizer's shadow memory needs more address space than the limits give"
    skipped=1; return
  fi
  local inputs=$work/$row_name.$mode.inputs reference=$work/$row_name.$mode.reference
  rm -rf "$inputs" "$reference"; mv "$scratch" "$inputs"; cp -a "$inputs" "$reference"
  limited_run() { # DIR [KIB]
    (
      cd "$1" || exit 99
      exec 0</dev/null 1>.stdout 2>.stderr
      [ "$mode" = closed ] && exec 0<&-
      [ -n "${2:-}" ] && ulimit -v "$2"
      exec "$program"
    )
  }
  limited_run "$reference"
  got=$?
  [ $got = 0 ] || { fail_row "the run without a limit ended with $got"; return; }
  for ((limit = from; limit <= to; limit += step)); do
    rm -rf "$scratch"; cp -a "$inputs" "$scratch"
    limited_run "$scratch" "$limit"
    got=$?
    if [ $got = 0 ]; then
      for f in "$reference"/* "$reference/.stdout"; do
        cmp -s "$f" "$scratch/${f##*/}" || fail_row "ulimit -v $limit: ended normally, but ${f##*/} differs from the run without a limit"
      done
    elif [ $got = "$status" ]; then
      ran_out=$((ran_out + 1))
      grep -q "^QUORVIX: error $status: " "$scratch/.stderr" || fail_row "ulimit -v $limit: no diagnostic 'QUORVIX: error $status:'"
      [ "$error" = - ] || grep -qF -- "$error" "$scratch/.stderr" || fail_row "ulimit -v $limit: error stream lacks: $error"
      grep -l "QUORVIX: error" "$scratch"/* 2>/dev/null | grep -q . && fail_row "ulimit -v $limit: a diagnostic was written into a file"
      run_checks
    else
      fail_row "ulimit -v $limit: exit status $got, expected 0 or $status ($(head -c 200 "$scratch/.stderr"))"
    fi
  done
  [ $ran_out -gt 0 ] || fail_row "no limit of the sweep ended the run with $status"
}

# The files of a directory (dot files aside): name, type, size, modification
# time and MD5 sum of each.
dir_listing() {
  local f
  for f in "$1"/*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    printf '%s %s\n' "$(stat -c '%n %F %s %y' "$f")" "$([ -f "$f" ] && md5sum < "$f" | cut -d' ' -f1)"
  done
}

# A beside_first_run row: the row's inputs run alone in a directory of their
# own, then the first run in the scratch directory, held stopped once FILE
# holds N lines.
start_first_run() {
  local file n program=$bin_dir/$(program_name "$prog")
  read -r file n < "$scratch/.first_run"
  rm "$scratch/.first_run"
  first_alone=$work/$row_name.$mode.alone
  rm -rf "$first_alone"; cp -a "$scratch" "$first_alone"
  (cd "$first_alone" || exit 99; exec 0</dev/null 1>.stdout 2>.stderr; [ "$mode" = closed ] && exec 0<&-
   exec timeout 120 "$program")
  first_alone_status=$?
  (cd "$scratch" || exit 99; exec 0</dev/null 1>.first_stdout 2>.first_stderr; [ "$mode" = closed ] && exec 0<&-
   exec "$program") &
  first_pid=$!
  if ! wait_for_lines $first_pid "$scratch/$file" "$n"; then
    fail_row "the first run did not write $n lines of $file"; kill -KILL $first_pid; wait $first_pid; return 1
  fi
  kill -STOP $first_pid
  if ! wait_until state_is $first_pid T; then
    fail_row "the first run did not stop"; kill -KILL $first_pid; wait $first_pid; return 1
  fi
}

# Lets the first run go on and compares how it ends with its run alone.
finish_first_run() {
  kill -CONT $first_pid
  local got f
  wait_until gone $first_pid || { fail_row "the first run did not end"; kill -KILL $first_pid; }
  wait $first_pid
  got=$?
  [ $got = "$first_alone_status" ] || fail_row "the first run ended with $got, alone with $first_alone_status"
  cmp -s "$first_alone/.stdout" "$scratch/.first_stdout" || fail_row "the first run's console differs from its run alone"
  cmp -s "$first_alone/.stderr" "$scratch/.first_stderr" || fail_row "the first run's error stream differs from its run alone"
  for f in "$first_alone"/*; do
    [ -e "$f" ] || continue
    cmp -s "$f" "$scratch/${f##*/}" || fail_row "file ${f##*/} differs from the first run's alone"
  done
  for f in "$scratch"/*; do
    [ -e "$f" ] && [ ! -e "$first_alone/${f##*/}" ] && fail_row "file ${f##*/} is not among the first run's alone"
  done
}

# One run of a row. MODE "eof": standard input at its end; "closed": no
# standard input at all.
run_row() {
  mode=$1
  scratch=$work/$row_name.$mode
  rm -rf "$scratch"; mkdir -p "$scratch"
  cp -a "$(base_dir "$base" "$prog")/." "$scratch/"
  if [ "$mutation" != - ]; then
    (cd "$scratch" && eval "$mutation") || { fail_row "mutation failed"; return; }
  fi
  if [ -e "$scratch/.memory_sweep" ]; then memory_sweep_row; return 0; fi
  # A pause that the signal is to end needs standard input that never ends;
  # a terminal needs standard input to pass on.
  if [ "$mode" = closed ] && [ -e "$scratch/.signal" ] && grep -q " pause" "$scratch/.signal"; then return 0; fi
  if [ "$mode" = closed ] && [ -e "$scratch/.console_on_terminal" ]; then return 0; fi
  if [ -e "$scratch/.fsize_at_signal" ] && ! command -v prlimit >/dev/null; then
    echo "note: $row_name skipped, no prlimit(1) to limit the run's file size"; skipped=1; return
  fi
  if [ -e "$scratch/.console_on_terminal" ]; then
    local probe=$bin_dir/quorvix_pty_probe why
    if ! command -v script >/dev/null; then
      echo "note: $row_name skipped, no script(1) to give the run a terminal"; skipped=1; return
    elif [ ! -x "$probe" ]; then
      echo "note: $row_name skipped, the pseudo-terminal probe was not built"; skipped=1; return
    elif ! why=$("$probe"); then
      echo "note: $row_name skipped, $why"; skipped=1; return
    fi
  fi
  local runner=()
  if [ -e "$scratch/.as_other_user" ]; then
    # The row's files belong to the user who runs the tests; only root can run
    # the program as another user, for whom they are locked.
    if [ "$(id -u)" != 0 ]; then
      echo "note: $row_name skipped, it needs root to run the program as another user"; skipped=1; return
    elif command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
      runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
      echo "note: $row_name skipped, no way to run as an unprivileged user"; skipped=1; return
    fi
  fi
  # Two runs in one directory: another process holds the run's lock, or a
  # first run stands stopped in the directory.
  lock_holder= first_pid=
  if [ -e "$scratch/.lock_held" ] && ! hold_run_lock "$scratch"; then fail_row "the lock was not taken"; return 0; fi
  if [ -e "$scratch/.first_run" ] && ! start_first_run; then return 0; fi
  rm -f "$work/$row_name.$mode.before" "$work/$row_name.$mode.after"
  case $checks in *unchanged*) dir_listing "$scratch" > "$work/$row_name.$mode.before" ;; esac
  local preload=()
  if [ -e "$scratch/.preload" ]; then
    local shim=$bin_dir/libquorvix_fault_shim.so vars
    if [ ! -e "$shim" ]; then echo "note: $row_name skipped, the fault shim was not built"; skipped=1; return; fi
    mapfile -t vars < "$scratch/.preload"
    preload=(env "LD_PRELOAD=$shim" "${vars[@]}")
    # A sanitized program's runtime must come first among its libraries
    # unless told that the shim before it is meant.
    if grep -aq __asan_init "$bin_dir/$(program_name "$prog")"; then
      preload+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
    fi
  fi
  local out=.stdout err=.stderr in=/dev/null
  [ -e "$scratch/.console_to_full" ] && out=/dev/full
  (
    cd "$scratch" || exit 99
    exec 0</dev/null 1>"$out" 2>"$err"
    [ "$mode" = closed ] && exec 0<&-
    [ -e .close_stdout ] && exec 1>&-
    [ -e .close_stderr ] && exec 2>&-
    if [ -e .console_to_dead_pipe ]; then mkfifo .dead_pipe && exec 3<>.dead_pipe 1>.dead_pipe 3<&-; fi
    # The pipes that nobody reads: held open here on 3 (the console), 4 (a
    # file) and 5 (the error stream), never by the run; the run writes to the
    # console and the error stream through 6 and 7.
    out_fd=1 err_fd=2
    if [ -e .console_to_stalled_pipe ] || [ -e .console_nonblocking_late_reader ]; then
      mkfifo .console_pipe && exec 3<>.console_pipe && fill_pipe .console_pipe && exec 6>.console_pipe && out_fd=6
    fi
    if [ -e .fifo_full ]; then
      held=$(cat .fifo_full); rm -f "$held"
      mkfifo "$held" && exec 4<>"$held" && fill_pipe "$held"
    fi
    if [ -e .fifo_stalled_reader ]; then
      read -r held bytes < .fifo_stalled_reader; rm -f "$held"; mkfifo "$held"
      (
        exec 0<&- 1>&- 2>/dev/null 3<&- 4<&- 5<&- 6>&- 7>&- 8<"$held"
        dd bs="$bytes" count=1 iflag=fullblock <&8 > .fifo_received
        : > .reader_stalled
        wait_until test -e .reader_release
        cat <&8 >> .fifo_received
        : > .reader_done
      ) &
    fi
    if [ -e .stderr_to_full_pipe ]; then
      mkfifo .stderr_pipe && exec 5<>.stderr_pipe && fill_pipe .stderr_pipe && exec 7>.stderr_pipe && err_fd=7
    fi
    [ -e .file_size_limit ] && ulimit -f "$(cat .file_size_limit)"
    program="$bin_dir/$(program_name "$prog")"
    if [ ${#runner[@]} -gt 0 ]; then
      # The other user may not be able to reach the build directory: it runs
      # a copy in the scratch directory, which is its working directory.
      cp "$program" .program && chmod 755 .program && program=./.program
    fi
    if [ -e .signal ]; then signalled_run "$program"; exit; fi
    if [ -e .console_nonblocking_late_reader ]; then late_reader_run "$program"; exit; fi
    [ -e .console_on_terminal ] && exec timeout 120 script -qec "$program" /dev/null
    exec "${runner[@]}" timeout 120 "${preload[@]}" "$program" >&"$out_fd" 2>&"$err_fd" 3<&- 4<&- 5<&- 6>&- 7>&-
  )
  local got=$?
  received=
  if [ -e "$scratch/.fifo_stalled_reader" ]; then
    received=$(cut -d' ' -f1 "$scratch/.fifo_stalled_reader")
    : > "$scratch/.reader_release"
    # A run that never opened the FIFO leaves its reader waiting in its open.
    [ -e "$scratch/.reader_stalled" ] || { exec 9<>"$scratch/$received"; exec 9>&-; }
    wait_until test -e "$scratch/.reader_done" || fail_row "the FIFO's reader did not end"
    rm -f "$scratch/$received"; mv "$scratch/.fifo_received" "$scratch/$received"
  fi
  [ -e "$work/$row_name.$mode.before" ] && dir_listing "$scratch" > "$work/$row_name.$mode.after"
  if [ -n "$lock_holder" ]; then kill -KILL $lock_holder; wait $lock_holder 2>/dev/null; fi
  [ -n "$first_pid" ] && finish_first_run
  touch "$scratch/.stdout"
  [ -e "$scratch/.console_on_terminal" ] && sed -i 's/\r$//' "$scratch/.stdout"
  # With the error stream closed or full the diagnostic has nowhere to go.
  local quiet=0
  [ -e "$scratch/.close_stderr" ] && quiet=1
  [ -e "$scratch/.stderr_to_full_pipe" ] && quiet=1
  local want=$(( status & 255 ))
  if [ $got -ge 124 ] && [ $got -le 127 ]; then fail_row "timed out or could not start ($got)"; fi
  # 408 ends as 152, like a signal: a diagnostic tells the two apart.
  if [ $quiet = 0 ] && [ $got -gt 128 ] && ! grep -q "^QUORVIX: error " "$scratch/.stderr"; then fail_row "ended by signal $((got - 128))"; fi
  [ "$got" = "$want" ] || fail_row "exit status $got, expected $want"
  if [ "$status" != 0 ] && [ $quiet = 0 ]; then
    grep -q "^QUORVIX: error $status: " "$scratch/.stderr" || fail_row "no diagnostic 'QUORVIX: error $status:' (it holds: $(head -c 300 "$scratch/.stderr"))"
  fi
  if [ "$error" != - ]; then
    grep -qF -- "$error" "$scratch/.stderr" || fail_row "error stream lacks: $error (it holds: $(head -c 300 "$scratch/.stderr"))"
  fi
  run_checks
  # A diagnostic must never land in a data file.
  find "$scratch" -maxdepth 1 -type f ! -name '.*' -exec grep -l "QUORVIX: error" {} + 2>/dev/null | grep -q . &&
    fail_row "a diagnostic was written into a file"
  return 0
}

while IFS= read -r line || [ -n "$line" ]; do
  case $line in '#'*|'') continue ;; esac
  IFS='|' read -r row_name prog base status error checks mutation <<< "$line"
  row_name=$(trim "$row_name"); prog=$(trim "$prog"); base=$(trim "$base"); mutation=$(trim "$mutation")
  status=$(trim "$status"); error=$(trim "$error"); checks=$(trim "$checks")
  case $only in
    '') ;;
    --marked=*) [ "$(skip_group "$mutation")" = "${only#--marked=}" ] || continue ;;
    --unmarked) [ -z "$(skip_group "$mutation")" ] || continue ;;
    *) [ "$only" = "$row_name" ] || continue ;;
  esac
  [ -n "${SKIP_ROW:-}" ] && eval "$SKIP_ROW" && continue
  rows=$((rows + 1))
  run_base "$base" "$prog"
  row_failed=0
  skipped=0
  run_row eof
  [ $skipped = 0 ] && run_row closed
  if [ $skipped = 1 ]; then rows=$((rows - 1)); skipped_rows=$((skipped_rows + 1))
  elif [ $row_failed = 0 ]; then echo "ok $row_name"; else failures=$((failures + 1)); fi
  [ -n "${KEEP:-}" ] || rm -rf "$work/$row_name".*
done < "$table"

echo "$rows rows, $failures failed$([ $skipped_rows = 0 ] || echo ", $skipped_rows skipped")"
[ $failures = 0 ] || exit 1
# Every row skipped: CTest shows the test as skipped, not passed.
[ $rows = 0 ] && [ $skipped_rows -gt 0 ] && exit 77
exit 0
