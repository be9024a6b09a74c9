#!/usr/bin/env bash
# The upload table: each backend, body size and connection count held for a while at one rate, one line
# each. A PostgreSQL conninfo adds its rows; its public schema is emptied before each run, so every run
# starts from a fresh database like the SQLite ones do.
#   table.sh BENCH ODDS_FILE [POSTGRES_CONNINFO]
# Environment: RATE (5000), SECONDS_EACH (60), RECORDS ("0 10 300"), CONNECTIONS ("1 64 1024").
set -uo pipefail
bench=${1:?usage: table.sh BENCH ODDS_FILE [POSTGRES_CONNINFO]}
odds=${2:?usage: table.sh BENCH ODDS_FILE [POSTGRES_CONNINFO]}
pg=${3:-}
rate=${RATE:-5000} seconds=${SECONDS_EACH:-60}
backends=(sqlite)
[ -n "$pg" ] && backends+=(postgres)

echo "| backend | records | connections | planned/s | answered/s | not sent | p50 ms | p99 ms | max ms | server cpu | server rss peak |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for backend in "${backends[@]}"; do
  for records in ${RECORDS:-0 10 300}; do
    for connections in ${CONNECTIONS:-1 64 1024}; do
      database=()
      if [ "$backend" = postgres ]; then
        psql "$pg" -qc "DROP SCHEMA public CASCADE; CREATE SCHEMA public;" >/dev/null 2>&1
        database=(--database "$pg")
      fi
      out=$("$bench" --odds-file "$odds" "${database[@]}" --rate "$rate" --seconds "$seconds" \
        --connections "$connections" --records "$records" 2>&1)
      answered=$(sed -n 's|.*planned, \([0-9]*\)/s answered.*|\1|p' <<<"$out")
      unsent=$(sed -n 's|.* \([0-9]*\) not sent.*|\1|p' <<<"$out")
      read -r p50 p99 max < <(sed -n 's|.*p50 \([0-9.]*\) ms, p99 \([0-9.]*\) ms, max \([0-9.]*\) ms.*|\1 \2 \3|p' <<<"$out")
      cpu=$(sed -n 's|.*(\([0-9]*%\) of a core).*|\1|p' <<<"$out")
      rss=$(sed -n 's|.*rss peak \([0-9]* MiB\).*|\1|p' <<<"$out")
      if [ -z "$answered" ]; then
        echo "| $backend | $records | $connections | $rate | failed: $(head -1 <<<"$out") |"
        continue
      fi
      echo "| $backend | $records | $connections | $rate | $answered | $unsent | $p50 | $p99 | $max | $cpu | $rss |"
    done
  done
done
