#!/usr/bin/env python3
"""Kill -9 of the server during a session of BOTS bots, CYCLES times, on
loopback: each cycle the bots build their columns at RATE edits a second,
each logging the edits the server acknowledged; at a random moment once
every bot joined the server gets SIGKILL (then the bots), the server starts
again, and a checking bot looks up every edit any bot saw acknowledged so
far. Exits 1 when one is missing after any restart.
    bench/net/kills.py BUILD [--bots 64] [--cycles 50] [--rate 10]"""

import random
import signal
import sys
import time

from net_campaign import BotLog, Scratch, campaign_arguments, free_udp_port, load_line, report, write_cells


def joins(path):
    """How many joins a bot's log holds; read in whole, it is short enough
    for the few looks a cycle takes."""
    try:
        with open(path) as f:
            return f.read().count("joined ")
    except FileNotFoundError:
        return 0


def wait_joined(scratch, bots, cycle, limit=120):
    """Until every bot still running has this cycle's join in its log; false
    when one ended without it or the time ran out."""
    end = time.monotonic() + limit
    waiting = set(range(len(bots)))
    while waiting and time.monotonic() < end:
        waiting = {i for i in waiting if joins(scratch.path("bot-%d.log" % i)) <= cycle}
        if any(bots[i].poll() is not None for i in waiting):
            return False
        time.sleep(0.2)
    return not waiting


def check(scratch, address, bots, cycle):
    acked = [cell for i in range(bots) for cell in BotLog(scratch.path("bot-%d.log" % i)).acked]
    write_cells(scratch.path("acked"), acked)
    code, out = scratch.run_bot(address, "check-%d" % cycle, ["--check", "acked"])
    words = [line.split() for line in out.splitlines() if line.startswith("missing ")]
    return len(acked), int(words[-1][1]) if words else len(acked)


def cycle_once(scratch, address, args, cycle, draw):
    """One session, killed; answers (acknowledged so far, missing after the restart)."""
    bots = [scratch.bot(address, "bot-%d" % i,
                        ["--slot", str(i), "--slots", str(args.bots), "--rate", str(args.rate),
                         "--seconds", "600", "--log", "bot-%d.log" % i], out="bot-%d.out" % i)
            for i in range(args.bots)]
    joined = wait_joined(scratch, bots, cycle)
    time.sleep(draw.uniform(args.least, args.most))
    scratch.kill_server()
    for bot in bots:
        bot.send_signal(signal.SIGKILL)
        bot.wait()
    scratch.start_server(args.port, settings=["players %d" % max(32, args.bots + 2)])
    acked, missing = check(scratch, address, args.bots, cycle)
    return joined, acked, missing


def main():
    parser = campaign_arguments(__doc__)
    parser.add_argument("--bots", type=int, default=64)
    parser.add_argument("--cycles", type=int, default=50)
    parser.add_argument("--rate", type=float, default=10)
    parser.add_argument("--least", type=float, default=0.5, help="seconds of building before a kill, at least")
    parser.add_argument("--most", type=float, default=2.5, help="and at most")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    draw = random.Random(args.seed)
    bad_cycles = late_joins = 0
    acked = 0
    with Scratch(args.build, args.keep) as scratch:
        args.port = free_udp_port()
        address = "127.0.0.1:%d" % args.port
        scratch.start_server(args.port, settings=["players %d" % max(32, args.bots + 2)])
        scratch.run_bot(address, "prime")  # the server's key, remembered once for every bot
        report("load_before", load_line())
        start = time.monotonic()
        for cycle in range(args.cycles):
            joined, acked, missing = cycle_once(scratch, address, args, cycle, draw)
            late_joins += 0 if joined else 1
            if missing:
                bad_cycles += 1
                report("cycle_%d" % cycle, "%d of %d acknowledged edits missing" % (missing, acked))
        report("load_after", load_line())
        report("bots", args.bots)
        report("cycles", args.cycles)
        report("seed", args.seed)
        report("campaign_seconds", "%.0f" % (time.monotonic() - start))
        report("acknowledged_edits_checked", acked)
        report("cycles_with_a_bot_not_joined", late_joins)
        report("cycles_with_a_lost_edit", bad_cycles)
        if args.keep:
            report("scratch", scratch.dir)
    return 1 if bad_cycles or acked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
