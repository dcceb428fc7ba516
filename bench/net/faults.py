#!/usr/bin/env python3
"""Link faults: the real server in one network namespace and two bots in
another, made by this script, the link between them losing LOSS % of the
packets each way (nftables) and delaying each way by DELAY ms +- JITTER
(vde_switch and wirefilter). Both bots place and remove blocks at random
in one small box (so they often edit the same cells) at RATE edits a second
for SECONDS, stay joined a while for the last records, and print their
copy's digest; a third bot beside the server prints the server's. Every copy
must be identical to the server's. Needs root; exits 77 (skipped) without
the namespaces or the tools.
    bench/net/faults.py BUILD [--seconds 30] [--rate 10] [--loss 5] [--delay 100] [--jitter 20]

The link: tap A (the server's, in its namespace) sits on a vde hub; a
wirefilter joins the hub to tap B, which is moved into the clients'
namespace after the wirefilter opened it. Both run in the server's
namespace as children of this script."""

import json
import os
import shutil
import subprocess
import sys
import time

from net_campaign import BotLog, Scratch, campaign_arguments, free_udp_port, load_line, report, spread_ms

SERVER_ADDRESS, CLIENT_ADDRESS = "10.213.0.1", "10.213.0.2"


def ip(*args, check=True):
    return subprocess.run(["ip"] + list(args), check=check, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def inside(namespace, *command):
    return ["ip", "netns", "exec", namespace] + list(command)


class Link:
    """Two namespaces and the faulty link between them; gone on close."""

    def __init__(self, scratch):
        self.scratch = scratch
        tag = "qf%d" % os.getpid()
        self.server_ns, self.client_ns = tag + "s", tag + "c"
        self.made = []

    def build(self, args):
        for ns in (self.server_ns, self.client_ns):
            ip("netns", "add", ns)
            self.made.append(ns)
            subprocess.run(inside(ns, "ip", "link", "set", "lo", "up"), check=True)
        self._taps(args)
        for ns, tap in ((self.server_ns, "tapA"), (self.client_ns, "tapB")):
            self._lose(ns, tap, args.loss)

    def _run(self, ns, *command):
        subprocess.run(inside(ns, *command), check=True, stdout=subprocess.DEVNULL)

    def _taps(self, args):
        s, c = self.server_ns, self.client_ns
        for tap in ("tapA", "tapB"):
            self._run(s, "ip", "tuntap", "add", tap, "mode", "tap")
        self._run(s, "ip", "addr", "add", SERVER_ADDRESS + "/24", "dev", "tapA")
        self._run(s, "ip", "link", "set", "tapA", "up")
        hub = self.scratch.path("hub")
        # Both read commands on standard input and end at its end: it stays open.
        self.scratch.start(inside(s, "vde_switch", "--hub", "--tap", "tapA", "--sock", hub), "vde_switch.out",
                           stdin=subprocess.PIPE)
        for _ in range(100):
            if os.path.exists(os.path.join(hub, "ctl")):
                break
            time.sleep(0.05)
        delay = "%d+%d" % (args.delay, args.jitter) if args.jitter else str(args.delay)
        self.scratch.start(inside(s, "wirefilter", "-v", hub + ":tap://tapB", "-d", delay), "wirefilter.out",
                           stdin=subprocess.PIPE)
        time.sleep(0.3)  # the wirefilter opens tap B before it moves
        self._run(s, "ip", "link", "set", "tapB", "netns", c)
        self._run(c, "ip", "addr", "add", CLIENT_ADDRESS + "/24", "dev", "tapB")
        self._run(c, "ip", "link", "set", "tapB", "up")

    def _lose(self, ns, tap, loss):
        rules = ("table inet quarnel_loss {\n chain in {\n  type filter hook input priority 0;\n"
                 "  iifname \"%s\" numgen random mod 100 < %d counter drop\n }\n}\n" % (tap, loss))
        subprocess.run(inside(ns, "nft", "-f", "-"), input=rules.encode(), check=True)

    def dropped(self):
        """Per side: (packets that came in on its tap, packets the rule dropped)."""
        sides = []
        for ns, tap in ((self.server_ns, "tapA"), (self.client_ns, "tapB")):
            stats = subprocess.run(inside(ns, "ip", "-s", "-j", "link", "show", "dev", tap), capture_output=True)
            came = json.loads(stats.stdout)[0]["stats64"]["rx"]["packets"]
            rules = subprocess.run(inside(ns, "nft", "-j", "list", "table", "inet", "quarnel_loss"), capture_output=True)
            counters = [item["counter"] for item in json.loads(rules.stdout)["nftables"]
                        for rule in [item.get("rule")] if rule for item in rule["expr"] if "counter" in item]
            sides.append((came, counters[0]["packets"] if counters else 0))
        return sides

    def close(self):
        for ns, tap in ((self.server_ns, "tapA"), (self.client_ns, "tapB"), (self.server_ns, "tapB")):
            subprocess.run(inside(ns, "ip", "link", "del", tap), stderr=subprocess.DEVNULL)
        for ns in self.made:
            ip("netns", "del", ns, check=False)


def digest(out):
    lines = [line for line in out.splitlines() if line.startswith("world ")]
    return lines[-1] if lines else "(none: %s)" % out.strip().replace("\n", " / ")


def acknowledged(out):
    lines = [line.split()[1] for line in out.splitlines() if line.startswith("acknowledged ")]
    return int(lines[-1]) if lines else 0


def session(scratch, link, args):
    port = free_udp_port()
    address = "%s:%d" % (SERVER_ADDRESS, port)
    scratch.start_server(port, bind=SERVER_ADDRESS, prefix=inside(link.server_ns))
    code, out = scratch.run_bot(address, "prime", prefix=inside(link.server_ns))  # the key, once
    start = time.monotonic()
    # A join over the lossy link can lose its packets often enough to hear
    # nothing for 5 s; it is tried again, as a player would.
    bots = [scratch.bot(address, name, ["--join-tries", "3", "--mix", str(seed), "--rate", str(args.rate),
                                        "--seconds", str(args.seconds), "--linger", str(args.linger), "--digest",
                                        "--log", name + ".log"], prefix=inside(link.client_ns))
            for name, seed in (("ada", args.seed), ("bea", args.seed + 1))]
    codes = [b.wait(timeout=args.seconds + args.linger + 180) for b in bots]
    elapsed = time.monotonic() - start
    outs = [open(scratch.path(name + ".out"), errors="replace").read() for name in ("ada", "bea")]
    code, server_out = scratch.run_bot(address, "server-copy", ["--digest"], prefix=inside(link.server_ns))
    return codes + [code], outs + [server_out], elapsed


def tools_missing():
    if os.geteuid() != 0:
        return "not root"
    for tool in ("ip", "nft", "vde_switch", "wirefilter"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    return None


def main():
    parser = campaign_arguments(__doc__)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--rate", type=float, default=10)
    parser.add_argument("--linger", type=float, default=8)
    parser.add_argument("--loss", type=int, default=5)
    parser.add_argument("--delay", type=int, default=100)
    parser.add_argument("--jitter", type=int, default=20)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    why = tools_missing()
    if why:
        print("skipped: " + why)
        return 77
    with Scratch(args.build, args.keep) as scratch:
        link = Link(scratch)
        try:
            link.build(args)
            report("load_before", load_line())
            codes, outs, elapsed = session(scratch, link, args)
            report("load_after", load_line())
            dropped = link.dropped()
            logs = [BotLog(scratch.path(name + ".log")) for name in ("ada", "bea")]
        finally:
            scratch.close_processes()
            link.close()
    digests = [digest(out) for out in outs]
    report("link", "%d %% loss each way, %d ms +- %d ms delay each way" % (args.loss, args.delay, args.jitter))
    report("seed", args.seed)
    report("session_seconds", "%.1f" % elapsed)
    report("exit_codes", " ".join(map(str, codes)))
    report("acknowledged", " ".join(str(acknowledged(out)) for out in outs[:2]))
    report("edit_to_acknowledged_ms", spread_ms([s for log in logs for s in log.answered_in]))
    report("cells_edited_by_both", len(set(logs[0].sent) & set(logs[1].sent)))
    for side, (came, lost) in zip(("server", "clients"), dropped):
        report("dropped_coming_to_" + side, "%d of %d packets (%.1f %%)" % (lost, came, 100.0 * lost / max(1, came)))
    for name, line in zip(("ada", "bea", "server"), digests):
        report("copy_" + name, line)
    same = len(set(digests)) == 1 and digests[0].startswith("world ")
    report("copies_identical", "yes" if same else "no")
    return 0 if same and not any(codes) else 1


if __name__ == "__main__":
    sys.exit(main())
