"""What the network campaigns share: a scratch world folder with the game's
content, the real quarnel-server and quarnel-tool bots started in it (on
loopback, or inside a network namespace the campaign made), the bots' logs
read back, and the figures printed as "key: value" lines.

Every process a campaign starts is kept in a Scratch and ended when the
Scratch closes, whatever happened before."""

import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def campaign_arguments(doc):
    """The options every campaign takes: the build folder, and --keep for
    the scratch folder."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    # A stop request ends the campaign through its clean-up, as an error does.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda *_: sys.exit(1))
    return parser


def free_udp_port():
    """A UDP port of loopback that nobody holds now: the system picks it."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Scratch:
    """A working folder like a player's (the shipped content without the
    developer's options) and the processes started in it."""

    def __init__(self, build, keep=False):
        self.build = os.path.abspath(build)
        self.dir = tempfile.mkdtemp(prefix="quarnel-net-")
        self.keep = keep
        self.processes = []
        self.server = None
        self.starts = 0
        self._mirror_config()

    def _mirror_config(self):
        real = os.path.join(SOURCE, "config")
        for name in os.listdir(real):
            if name != "text":
                os.symlink(os.path.join(real, name), self.path("config", name))
                continue
            os.makedirs(self.path("config", "text"))
            for entry in os.listdir(os.path.join(real, "text")):
                if entry != "options":
                    os.symlink(os.path.join(real, "text", entry), self.path("config", "text", entry))

    def path(self, *parts):
        full = os.path.join(self.dir, *parts)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def start(self, args, out, prefix=(), stdin=subprocess.DEVNULL):
        process = subprocess.Popen(list(prefix) + args, cwd=self.dir, stdin=stdin,
                                   stdout=open(self.path(out), "w"), stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def start_server(self, port, bind="127.0.0.1", settings=("players 300",), prefix=(), wait=60):
        """The server on port, its settings file written first; waits until it
        listens. Its log is server.txt; an earlier start's is kept as
        server-N.txt."""
        with open(self.path("world", "settings"), "w") as f:
            f.write("".join(line + "\n" for line in settings))
        self.starts += 1
        if os.path.exists(self.path("server.txt")):  # each start writes its log afresh
            os.replace(self.path("server.txt"), self.path("server-%d.txt" % (self.starts - 1)))
        self.server = self.start([self.build + "/quarnel-server", "--port", str(port), "--bind", bind,
                                  "--data", "world"], "server.out", prefix)
        wanted = "Server listening on UDP port %d" % port
        end = time.monotonic() + wait
        while time.monotonic() < end:
            if self.server.poll() is not None:
                raise RuntimeError("the server ended at its start: see " + self.path("server.out"))
            if wanted in self.server_log():
                return self.server
            time.sleep(0.05)
        raise RuntimeError("the server did not listen within %d s" % wait)

    def server_log(self):
        """The log of the server's last start; empty before it begins."""
        try:
            with open(self.path("server.txt"), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def kill_server(self, sig=signal.SIGKILL):
        if self.server is not None and self.server.poll() is None:
            self.server.send_signal(sig)
            self.server.wait(timeout=60)
        self.server = None

    def bot(self, address, name, options=(), out=None, prefix=()):
        """A bot started; its answers go to out (NAME.out)."""
        return self.start([self.build + "/quarnel-tool", "bot", address, name] + list(options),
                          out or name + ".out", prefix)

    def run_bot(self, address, name, options=(), prefix=(), timeout=120):
        """A bot run to its end: (exit code, what it printed)."""
        process = self.bot(address, name, options, prefix=prefix)
        code = process.wait(timeout=timeout)
        with open(self.path(name + ".out"), errors="replace") as f:
            return code, f.read()

    def close_processes(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
        for process in self.processes:
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                pass
        self.processes = []

    def close(self):
        self.close_processes()
        if not self.keep:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def cpu_seconds(pid):
    """User and system time of a process so far, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class BotLog:
    """One bot's log: when it sent each cell, which it saw acknowledged and
    how soon, when it saw the next slot's cells arrive, and its received
    bytes. A mix bot may send a cell again; its last sending counts."""

    def __init__(self, path):
        self.sent, self.seen, self.acked = {}, {}, []
        self.answered_in = []  # seconds from each acknowledged edit's sending to its answer
        self.run_sent, self.run_acked = [], 0  # this join's edits, in order, and answers
        self.received = []  # (time, bytes since its join) at each end of a run
        self.joined = []
        if not os.path.exists(path):
            return
        with open(path) as f:
            for line in f:
                if line.endswith("\n"):  # a bot killed while writing leaves a part line
                    self._take(line.split())

    def _take(self, words):
        if len(words) == 5 and words[0] in ("sent", "seen", "ack"):
            cell, when = tuple(map(int, words[2:])), float(words[1])
            if words[0] == "sent":
                self.sent[cell] = when
                self.run_sent.append(when)
            elif words[0] == "seen":
                self.seen[cell] = when
            else:  # the answers of one join come in the order of its edits
                if len(self.run_sent) > self.run_acked:
                    self.answered_in.append(when - self.run_sent[self.run_acked])
                self.run_acked += 1
                self.acked.append(cell)
        elif len(words) == 2 and words[0] == "joined":
            self.joined.append(float(words[1]))
            self.run_sent, self.run_acked = [], 0
        elif len(words) == 3 and words[0] == "received":
            self.received.append((float(words[1]), int(words[2])))


def write_cells(path, cells):
    with open(path, "w") as f:
        f.write("".join("%d %d %d\n" % c for c in cells))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


def spread_ms(seconds):
    """Median, 99th percentile and slowest of a list of seconds, in ms."""
    ms = [1000.0 * s for s in seconds]
    return "median %.1f p99 %.1f slowest %.1f" % (percentile(ms, 0.5), percentile(ms, 0.99),
                                                 max(ms) if ms else float("nan"))


def report(key, value):
    print("%s: %s" % (key, value), flush=True)


def load_line():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
