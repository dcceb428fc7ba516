#!/usr/bin/env python3
"""Load: BOTS headless bots on loopback, each building its own column at
RATE edits a second and sending its position 20 times a second for SECONDS,
against the real server. Prints the server's CPU while every bot builds (in
cores, from /proc), the edit-to-seen latency (an edit by one bot seen by
the bot of the slot before it: median, 99th percentile, slowest), the bytes
each client received a second, and the lost edits: acknowledged ones missing
from the server's world, asked while it runs and again after a kill -9 and
a restart. Exits 1 when an edit was lost or a bot failed (with --goal also
when the server used a core or more, or the 99th percentile reached 100 ms).
    bench/net/load.py BUILD [--bots 64] [--seconds 60] [--rate 10]"""

import sys
import time

from net_campaign import (BotLog, Scratch, campaign_arguments, cpu_seconds, free_udp_port, load_line, percentile,
                          report, spread_ms, write_cells)


def run_bots(scratch, address, args):
    bots = [scratch.bot(address, "bot-%d" % i,
                        ["--slot", str(i), "--slots", str(args.bots), "--rate", str(args.rate),
                         "--seconds", str(args.seconds), "--log", "bot-%d.log" % i])
            for i in range(args.bots)]
    samples = []  # (time, the server's CPU seconds)
    while any(b.poll() is None for b in bots):
        samples.append((time.monotonic(), cpu_seconds(scratch.server.pid)))
        time.sleep(0.25)
    failed = sum(1 for b in bots if b.returncode != 0)
    logs = [BotLog(scratch.path("bot-%d.log" % i)) for i in range(args.bots)]
    return failed, logs, samples


def server_cores(logs, samples):
    """The server's CPU while every bot was building: from the last bot's
    first edit to the first bot's last one."""
    building = [log.sent.values() for log in logs if log.sent]
    if not building:
        return float("nan"), 0.0
    start = max(min(times) for times in building)
    end = min(max(times) for times in building)
    inside = [s for s in samples if start <= s[0] <= end]
    if len(inside) < 2:
        return float("nan"), 0.0
    (t0, c0), (t1, c1) = inside[0], inside[-1]
    return (c1 - c0) / (t1 - t0), t1 - t0


def latencies(logs):
    """Seconds from a bot's edit to the watching bot seeing it."""
    sent = {}
    for log in logs:
        sent.update(log.sent)
    return [when - sent[cell] for log in logs for cell, when in log.seen.items() if cell in sent]


def bytes_per_second(logs):
    rates = [(log.received[-1][1]) / (log.received[-1][0] - log.joined[-1])
             for log in logs if log.received and log.joined and log.received[-1][0] > log.joined[-1]]
    return sum(rates) / len(rates) if rates else float("nan")


def missing(scratch, address, acked, name):
    write_cells(scratch.path("acked"), acked)
    code, out = scratch.run_bot(address, name, ["--check", "acked"])
    words = [line.split() for line in out.splitlines() if line.startswith("missing ")]
    return int(words[-1][1]) if words else len(acked)


def main():
    parser = campaign_arguments(__doc__)
    parser.add_argument("--bots", type=int, default=64)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--rate", type=float, default=10)
    parser.add_argument("--goal", action="store_true", help="fail when the goal is missed")
    args = parser.parse_args()
    with Scratch(args.build, args.keep) as scratch:
        port = free_udp_port()
        address = "127.0.0.1:%d" % port
        scratch.start_server(port, settings=["players %d" % max(32, args.bots + 2)])
        scratch.run_bot(address, "prime")  # the server's key, remembered once for every bot
        report("load_before", load_line())
        failed, logs, samples = run_bots(scratch, address, args)
        report("load_after", load_line())
        cores, window = server_cores(logs, samples)
        late = latencies(logs)
        acked = [cell for log in logs for cell in log.acked]
        sent = sum(len(log.sent) for log in logs)
        lost_live = missing(scratch, address, acked, "check-live")
        scratch.kill_server()
        scratch.start_server(port, settings=["players %d" % max(32, args.bots + 2)])
        lost_restart = missing(scratch, address, acked, "check-restart")
        report("bots", args.bots)
        report("bots_failed", failed)
        report("edits_sent", sent)
        report("edits_acknowledged", len(acked))
        report("server_cpu_cores", "%.3f (over %.1f s)" % (cores, window))
        report("edit_to_seen_samples", len(late))
        report("edit_to_seen_ms", spread_ms(late))
        report("edit_to_acknowledged_ms", spread_ms([s for log in logs for s in log.answered_in]))
        report("received_bytes_per_client_per_second", "%.0f" % bytes_per_second(logs))
        report("lost_edits", "%d live, %d after kill -9 and restart" % (lost_live, lost_restart))
        if args.keep:
            report("scratch", scratch.dir)
    bad = failed or lost_live or lost_restart or not late or len(acked) != sent
    missed = args.goal and not (cores < 1.0 and percentile(late, 0.99) < 0.1)
    return 1 if bad or missed else 0


if __name__ == "__main__":
    sys.exit(main())
