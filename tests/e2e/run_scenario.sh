#!/usr/bin/env bash
# Runs one end-to-end scenario: starts the loopback servers on free ports,
# writes the run's configuration into a private temporary folder, runs the
# game project's test scene headless in the engine host against them and
# judges the run. Used by CTest and by scripts/run.sh.
#
# A run passes when the host exits with the expected code and its output
# holds exactly one line starting with "TEST_", carrying the expected test id
# and, for an expected failure, a message matching the expected pattern.
# A host that outlives its scenario's run limit by 30 s is killed by the
# watchdog; that is a fault of the client, reported as a harness failure.
set -uo pipefail

usage() {
    cat <<'TEXT'
usage: run_scenario.sh --host PATH --server PATH --project DIR --scenario ID [options]
  --extension PATH     the extension library the host loads (default: next to the host)
  --test-id ID         the result line's id (default: the scenario id)
  --expect pass|fail   the expected verdict (default pass)
  --message PATTERN    for --expect fail: the failure message, a shell pattern
                       matched against the whole message (* and ? are wildcards)
  --limit SECONDS      the scenario's run limit (default: the scenario's own)
  --profile NAME       the servers' profile (vx_testserver --profile NAME)
  --server-arg ARG     one more vx_testserver argument (repeatable)
  --drop-key KEY       leave KEY out of the configuration (repeatable)
  --capture DIR        write one PNG per simulated second into DIR
  --log FILE           keep the whole output there (default: in the build's temp folder)
  --quiet              print only the verdict line
The scenario "0001" runs the observer and then the actor as two clients.
TEXT
}

host="" server="" project="" extension="" scenario="" test_id="" expect="pass" message=""
limit="" profile="" capture="" log="" quiet=0
server_args=() drop_keys=()
while [ $# -gt 0 ]; do
    case "$1" in
        --host) host="$2"; shift 2 ;;
        --server) server="$2"; shift 2 ;;
        --project) project="$2"; shift 2 ;;
        --extension) extension="$2"; shift 2 ;;
        --scenario) scenario="$2"; shift 2 ;;
        --test-id) test_id="$2"; shift 2 ;;
        --expect) expect="$2"; shift 2 ;;
        --message) message="$2"; shift 2 ;;
        --limit) limit="$2"; shift 2 ;;
        --profile) profile="$2"; shift 2 ;;
        --server-arg) server_args+=("$2"); shift 2 ;;
        --drop-key) drop_keys+=("$2"); shift 2 ;;
        --capture) capture="$2"; shift 2 ;;
        --log) log="$2"; shift 2 ;;
        --quiet) quiet=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_scenario.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    esac
done
if [ -z "$host" ] || [ -z "$server" ] || [ -z "$project" ] || [ -z "$scenario" ]; then
    usage >&2
    exit 2
fi
case "$expect" in pass|fail) ;; *) echo "run_scenario.sh: --expect takes pass or fail" >&2; exit 2 ;; esac

# Each scenario's own run limit in simulated seconds (the pair: the longer).
scenario_limit() {
    case "$1" in
        smoke|0003|0007) echo 45 ;;
        0001|0001-actor|0001-observer|0004) echo 60 ;;
        0002) echo 30 ;;
        0006) echo 75 ;;
        0005|0010|0011) echo 90 ;;
        0008|0009) echo 120 ;;
        *) echo 60 ;;
    esac
}
[ -n "$limit" ] || limit=$(scenario_limit "$scenario")
[ -n "$test_id" ] || test_id="$scenario"
watchdog=$((limit + 30))

# Private folder: the configuration holds a password.
work=$(mktemp -d "${TMPDIR:-/tmp}/vx_e2e.XXXXXXXX") || exit 2
chmod 700 "$work"
[ -n "$log" ] || log="$work/run.log"
: > "$log" || { echo "run_scenario.sh: cannot write the log $log" >&2; exit 2; }
server_pid=""
client_pids=()
cleanup() {
    for pid in "${client_pids[@]}"; do kill "$pid" 2>/dev/null; done
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say() { [ "$quiet" -eq 1 ] || printf '%s\n' "$*"; }
verdict() {
    # $1: PASS or FAIL; the rest: why.
    local outcome="$1"; shift
    printf 'e2e %s %s: %s\n' "$test_id" "$outcome" "$*"
    [ "$outcome" = PASS ] && exit 0
    if [ "$log" = "$work/run.log" ]; then
        echo "---- last lines of the run's output" >&2
        tail -n 40 "$log" >&2
    else
        echo "(whole output in $log)" >&2
    fi
    exit 1
}

# The servers, on free ports; both listen before the port file appears.
srv_cmd=("$server" --auth-port 0 --game-port 0 --port-file "$work/ports")
[ -n "$profile" ] && srv_cmd+=(--profile "$profile")
srv_cmd+=("${server_args[@]}")
"${srv_cmd[@]}" > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/ports" ] && grep -q '^game_port=' "$work/ports" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
auth_port=$(sed -n 's/^auth_port=\([0-9]*\)$/\1/p' "$work/ports" 2>/dev/null)
game_port=$(sed -n 's/^game_port=\([0-9]*\)$/\1/p' "$work/ports" 2>/dev/null)
if [ -z "$auth_port" ] || [ -z "$game_port" ]; then
    cat "$work/server.log" >> "$log"
    verdict FAIL "the servers did not start (${srv_cmd[*]})"
fi

json_text() {
    local s="$1"
    s=${s//\\/\\\\}
    s=${s//\"/\\\"}
    printf '"%s"' "$s"
}
random_digits() { od -An -N4 -tu4 /dev/urandom | tr -d ' \n'; }

# write_config FILE ID ROLE USERNAME ACTOR: one run's configuration, mode 0600.
write_config() {
    local file="$1" id="$2" role="$3" user="$4" actor="$5"
    local password
    password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    local -a keys=(test_id scenario_id role actor_username zone_id auth_host game_host username password
                   auth_port game_port)
    local -A values=(
        [test_id]=$(json_text "$test_id") [scenario_id]=$(json_text "$id") [role]=$(json_text "$role")
        [actor_username]=$(json_text "$actor") [zone_id]=200 [auth_host]='"127.0.0.1"'
        [game_host]='"127.0.0.1"' [username]=$(json_text "$user") [password]=$(json_text "$password")
        [auth_port]=$auth_port [game_port]=$game_port)
    local key drop first=1
    (
        umask 077
        {
            printf '{'
            for key in "${keys[@]}"; do
                for drop in "${drop_keys[@]}"; do [ "$drop" = "$key" ] && continue 2; done
                [ "$first" -eq 1 ] || printf ','
                first=0
                printf '%s:%s' "$(json_text "$key")" "${values[$key]}"
            done
            printf '}\n'
        } > "$file"
    )
    chmod 600 "$file"
}

# start_client NAME CONFIG [extra host args...]: the host in the background,
# under the watchdog; its output goes to $work/NAME.out.
start_client() {
    local name="$1" config="$2"; shift 2
    local -a cmd=("$host" --project "$project" --scene res://scenes/e2e/e2e_scenario.tscn)
    [ -n "$extension" ] && cmd+=(--extension "$extension")
    cmd+=("$@")
    VX_E2E_CONFIG="$config" timeout --kill-after=5 "$watchdog" "${cmd[@]}" > "$work/$name.out" 2>&1 &
    client_pids+=($!)
}

capture_args=()
if [ -n "$capture" ]; then
    mkdir -p "$capture" || verdict FAIL "cannot create the capture folder $capture"
    # The host runs 60 frames per simulated second.
    capture_args=(--capture "$capture" --capture-every 60)
fi

# Prints the run's progress and result lines as they come.
follow() {
    [ "$quiet" -eq 1 ] && return
    tail -n +1 -F "$1" 2>/dev/null | grep --line-buffered -E '^(\[e2e\]|TEST_)' &
    follower=$!
}

actor_name="E2E$(random_digits)"
follower=""
if [ "$scenario" = 0001 ]; then
    # The observer first, configured with the actor's name; the actor once the
    # observer has entered the zone (a flight or docked screen is current).
    write_config "$work/observer.json" 0001-observer observer "OBS$(random_digits)" "$actor_name"
    write_config "$work/actor.json" 0001-actor actor "$actor_name" "$actor_name"
    start_client observer "$work/observer.json"
    observer_pid=${client_pids[0]}
    entered=0
    for _ in $(seq 1 $((limit * 10))); do
        if grep -qE '^\[UI\] Entered (undocked|docked) phase' "$work/observer.out"; then entered=1; break; fi
        kill -0 "$observer_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$entered" -eq 1 ]; then
        start_client actor "$work/actor.json" "${capture_args[@]}"
    fi
    say "== 0001: observer and actor"
    follow "$work/observer.out"
    rc_all=()
    for pid in "${client_pids[@]}"; do
        wait "$pid"
        rc_all+=($?)
    done
    [ -n "$follower" ] && kill "$follower" 2>/dev/null
    {
        echo "==== observer"; cat "$work/observer.out"
        [ -f "$work/actor.out" ] && { echo "==== actor"; cat "$work/actor.out"; }
        echo "==== servers"; cat "$work/server.log"
    } >> "$log"
    [ "$entered" -eq 1 ] || verdict FAIL "the observer never entered the zone"
    outs=(observer actor)
else
    write_config "$work/client.json" "$scenario" "$([ "$scenario" = 0001-observer ] && echo observer || echo actor)" \
        "$actor_name" "$actor_name"
    start_client client "$work/client.json" "${capture_args[@]}"
    follow "$work/client.out"
    wait "${client_pids[0]}"
    rc_all=($?)
    sleep 0.2
    [ -n "$follower" ] && kill "$follower" 2>/dev/null
    { cat "$work/client.out"; echo "==== servers"; cat "$work/server.log"; } >> "$log"
    outs=(client)
fi

# The verdict of every client of the run.
want_rc=0
[ "$expect" = fail ] && want_rc=1
for i in "${!outs[@]}"; do
    out="$work/${outs[$i]}.out"
    rc="${rc_all[$i]}"
    [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && verdict FAIL "${outs[$i]}: killed by the watchdog after ${watchdog}s"
    mapfile -t results < <(grep -a '^TEST_' "$out")
    [ "${#results[@]}" -eq 1 ] || verdict FAIL "${outs[$i]}: expected exactly one TEST_ line, found ${#results[@]}"
    line="${results[0]}"
    [ "$rc" -eq "$want_rc" ] || verdict FAIL "${outs[$i]}: exit code $rc, expected $want_rc ($line)"
    if [ "$expect" = pass ]; then
        [ "$line" = "TEST_PASS:$test_id" ] || verdict FAIL "${outs[$i]}: unexpected result line: $line"
    else
        prefix="TEST_FAIL:$test_id:"
        [ "${line#"$prefix"}" != "$line" ] || verdict FAIL "${outs[$i]}: unexpected result line: $line"
        text="${line#"$prefix"}"
        # shellcheck disable=SC2053  # the expected message is a pattern
        [ -z "$message" ] || [[ "$text" == $message ]] || verdict FAIL "${outs[$i]}: message '$text', expected '$message'"
    fi
done
verdict PASS "$expect as expected"
