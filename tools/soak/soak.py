#!/usr/bin/env python3
"""The server link's soak: the real school service on free loopback ports with a fresh
database and a handful of pupils, a fault-injecting proxy of our own in front of it (plain
HTTP towards the game) that fails a share of the requests in every way a school network
does, and the game's side (tamarisk-soak) making progress and star saves while it is killed
with SIGKILL at random moments and started again. At the end, with no faults, the last run
drains its outbox and the service's database is checked: every progress save arrived (each
pupil's cleared levels and furthest level) and every level holds the best star count sent,
none lost, none lowered, none raised beyond what was sent.

Then a run with a full disk: the client's outbox folder is a full tmpfs of its own (in a
private user and mount namespace, so nothing outside sees it), every write of the outbox
fails with "no space left", and the client makes more saves through the failing proxy,
unkilled, and waits for them to go out from memory. It must tell the pupil (the popup's
Korean notice), and the database is checked again with those saves included.

    python3 tools/soak/soak.py BUILD_DIR [--saves 10000] [--pupils 5] [--fail 0.3] [--seed 1]
                                         [--full-disk-saves 200]
"""
import argparse
import os
import random
import re
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time

FAULTS = ("closed", "reset", "http500", "notjson", "slow")


class FaultProxy:
    """HTTP/1.1 on loopback towards the game, one upstream request per request towards the
    service. While `failing` is set, each request fails with probability `rate`, the classes
    in turn at random: the connection closed unanswered, the service's reply cut off by a
    reset halfway, an HTTP 500 with a JSON body, a 200 whose body is not JSON, and the
    service's reply held back past the client's time-out."""

    def __init__(self, upstream_port, rate, slow_seconds, seed):
        self.upstream_port = upstream_port
        self.rate = rate
        self.slow_seconds = slow_seconds
        self.failing = True
        self.random = random.Random(seed)
        self.lock = threading.Lock()
        self.requests = 0
        self.counts = {f: 0 for f in FAULTS}
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(128)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _choose(self):
        with self.lock:
            self.requests += 1
            if not self.failing or self.random.random() >= self.rate:
                return None
            fault = self.random.choice(FAULTS)
            self.counts[fault] += 1
            return fault

    @staticmethod
    def _read_request(conn, buffered):
        data = buffered
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(65536)
            if not chunk:
                return None, b""
            data += chunk
        head, rest = data.split(b"\r\n\r\n", 1)
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(rest) < length:
            chunk = conn.recv(65536)
            if not chunk:
                return None, b""
            rest += chunk
        return head + b"\r\n\r\n" + rest[:length], rest[length:]

    def _upstream(self, request):
        # One connection per request: the request's own headers, with the connection closed after.
        head, body = request.split(b"\r\n\r\n", 1)
        lines = [l for l in head.split(b"\r\n") if not l.lower().startswith((b"connection:", b"keep-alive:"))]
        lines.append(b"Connection: close")
        with socket.create_connection(("127.0.0.1", self.upstream_port), timeout=30) as up:
            up.sendall(b"\r\n".join(lines) + b"\r\n\r\n" + body)
            reply = b""
            while True:
                chunk = up.recv(65536)
                if not chunk:
                    break
                reply += chunk
        # Keep-alive towards the game: the service's reply with its close header taken out.
        rhead, _, rbody = reply.partition(b"\r\n\r\n")
        rlines = [l for l in rhead.split(b"\r\n") if not l.lower().startswith(b"connection:")]
        return b"\r\n".join(rlines) + b"\r\n\r\n" + rbody

    @staticmethod
    def _reply(status, reason, content_type, body):
        return (f"HTTP/1.1 {status} {reason}\r\nContent-Type: {content_type}\r\nContent-Length: {len(body)}\r\n\r\n"
                .encode() + body)

    @staticmethod
    def _reset(conn):
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()

    def _serve(self, conn):
        buffered = b""
        try:
            while True:
                request, buffered = self._read_request(conn, buffered)
                if request is None:
                    conn.close()
                    return
                fault = self._choose()
                if fault == "closed":
                    conn.close()
                    return
                if fault == "http500":
                    conn.sendall(self._reply(500, "Internal Server Error", "application/json",
                                             b'{"status": 500, "error": "Internal Server Error"}'))
                    continue
                reply = self._upstream(request)
                if fault == "reset":
                    conn.sendall(reply[:max(1, len(reply) // 2)])
                    self._reset(conn)
                    return
                if fault == "notjson":
                    conn.sendall(self._reply(200, "OK", "text/html", b"<html><body>Gateway says hello</body></html>"))
                    continue
                if fault == "slow":
                    time.sleep(self.slow_seconds)
                conn.sendall(reply)
        except OSError:
            try:
                conn.close()
            except OSError:
                pass


def start_service(school, folder, pupils):
    db = os.path.join(folder, "school.db")
    roster = os.path.join(folder, "roster.csv")
    with open(roster, "w", encoding="utf-8") as f:
        f.write("학교,반,아이디,이름,비밀번호\n")
        for login, password in pupils:
            f.write(f"소크초등학교,1학년 1반,{login},학생 {login},{password}\n")
    subprocess.run([school, "import-roster", roster, "--db", db], check=True, capture_output=True)
    service = subprocess.Popen([school, "serve", "--db", db, "--port", "0", "--http-port", "0"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    http_port = None
    deadline = time.time() + 60
    while http_port is None and time.time() < deadline:
        line = service.stdout.readline()
        if not line:
            break
        m = re.match(r"school service: http://127\.0\.0\.1:(\d+)/api/", line)
        if m:
            http_port = int(m.group(1))
    if http_port is None:
        service.kill()
        sys.exit("soak: the school service did not start")
    threading.Thread(target=lambda: [None for _ in service.stdout], daemon=True).start()
    return service, db, http_port


def read_journal(path):
    intents, done = {}, set()
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts or (parts[0] == "I" and len(parts) != 8) or (parts[0] == "D" and len(parts) != 2):
                continue  # a line cut off by a kill
            if parts[0] == "I":
                i, pupil, kind, g, s, l, star = int(parts[1]), int(parts[2]), parts[3], *map(int, parts[4:])
                intents[i] = (pupil, kind, g, s, l, star)
            else:
                done.add(int(parts[1]))
    return intents, done


def check(db_path, pupils, intents, done):
    db = sqlite3.connect(db_path)
    ids = {login: pid for pid, login in db.execute("SELECT id, login_id FROM pupils")}
    problems = []
    for p, (login, _) in enumerate(pupils):
        pid = ids[login]
        cleared = set(db.execute("SELECT grade, stage, level FROM cleared_levels WHERE pupil_id = ?", (pid,)))
        row = db.execute("SELECT grade, stage, level FROM progress WHERE pupil_id = ?", (pid,)).fetchone()
        furthest = tuple(row) if row else None
        stars = {(g, s, l): n for g, s, l, n in db.execute(
            "SELECT grade, stage, level, stars FROM stars WHERE pupil_id = ?", (pid,))}
        sent = [(k, v) for k, v in intents.items() if v[0] == p]
        progress_done = {v[2:5] for k, v in sent if v[1] == "P" and k in done}
        progress_any = {v[2:5] for k, v in sent if v[1] == "P"}
        for level in sorted(progress_done - cleared):
            problems.append(f"{login}: cleared level {level} was saved but is missing")
        for level in sorted(cleared - progress_any):
            problems.append(f"{login}: cleared level {level} was never sent")
        if progress_done:
            low, high = max(progress_done), max(progress_any)
            if furthest is None or not (low <= furthest <= high):
                problems.append(f"{login}: furthest level {furthest}, expected {low} (at most {high})")
        best_done, best_any = {}, {}
        for k, (_, kind, g, s, l, star) in sent:
            if kind != "S":
                continue
            key = (g + 1, s + 1, l + 1)
            best_any[key] = max(best_any.get(key, 0), star)
            if k in done:
                best_done[key] = max(best_done.get(key, 0), star)
        for key, star in sorted(best_done.items()):
            if stars.get(key, 0) < star:
                problems.append(f"{login}: level {key} holds {stars.get(key, 0)} stars, {star} were saved")
        for key, star in sorted(stars.items()):
            if star > best_any.get(key, 0):
                problems.append(f"{login}: level {key} holds {star} stars, at most {best_any.get(key, 0)} were sent")
    return problems


# Run as `sh -c FULL_DISK_SCRIPT OUTBOX_FOLDER CLIENT ARGS...` inside `unshare -rm`: a tmpfs
# over the outbox folder, filled to the last byte, then the client.
FULL_DISK_SCRIPT = ('mount -t tmpfs -o size=64k tamarisk-full-disk "$0" || exit 97; '
                    '(cat /dev/zero > "$0/filler") 2>/dev/null; exec "$@"')
FULL_DISK_NOTICE = "the pupil was told: 이 기기에 진행 상황을 저장할 수 없어요. 선생님께 알려 주세요."


def full_disk_supported(folder):
    probe = os.path.join(folder, "probe")
    os.makedirs(probe, exist_ok=True)
    try:
        ok = subprocess.run(["unshare", "-rm", "sh", "-c", 'mount -t tmpfs -o size=64k probe "$0"', probe],
                            capture_output=True).returncode == 0
    except OSError:
        ok = False
    os.rmdir(probe)
    return ok


def run_full_disk(args, folder, client, journal, pupils_file, env, proxy):
    """The client with its outbox on a full disk: saves through the failing proxy, then a
    wait for them to go out from memory. Problems found, and a line for the summary."""
    if args.full_disk_saves <= 0:
        return {"problems": [], "summary": "not run"}
    if not full_disk_supported(folder):
        return {"problems": [], "summary": "skipped (no user and mount namespaces for a tmpfs here)"}
    outbox = os.path.join(folder, "outbox-full-disk")
    os.makedirs(outbox)
    log_path = os.path.join(folder, "client-full-disk.log")
    with proxy.lock:
        proxy.failing = True
    full_env = dict(env, TAMARISK_SERVER_OUTBOX_FOLDER=outbox)
    command = [client, "--journal", journal, "--pupils", pupils_file,
               "--saves", str(args.saves + args.full_disk_saves), "--drain", "300"]
    with open(log_path, "w") as log:
        run = subprocess.run(["unshare", "-rm", "sh", "-c", FULL_DISK_SCRIPT, outbox] + command,
                             env=full_env, stdout=log, stderr=log)
    with proxy.lock:
        proxy.failing = False
    with open(log_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    problems = []
    if run.returncode == 97:
        problems.append("full disk: the tmpfs could not be mounted")
    elif run.returncode != 0:
        problems.append(f"full disk: the client stopped with {run.returncode} (3: its saves did not all go out); "
                        f"see {log_path}")
    if "could not be written" not in text:
        problems.append("full disk: no write of the outbox failed, so the disk was not full")
    if text.count(FULL_DISK_NOTICE) != 1:
        problems.append(f"full disk: the pupil was told {text.count(FULL_DISK_NOTICE)} times, once was expected")
    return {"problems": problems,
            "summary": f"{args.full_disk_saves} saves with every outbox write failing, "
                       f"{'all sent from memory' if run.returncode == 0 else 'NOT all sent'}, "
                       f"the pupil told {text.count(FULL_DISK_NOTICE)} time(s)"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--saves", type=int, default=10000)
    ap.add_argument("--pupils", type=int, default=5)
    ap.add_argument("--fail", type=float, default=0.3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--kill-every", type=float, default=6.0, help="mean seconds between kills")
    ap.add_argument("--timeout", type=float, default=0.5, help="the client's request time-out")
    ap.add_argument("--keep", action="store_true", help="keep the run's folder (database, journal, log)")
    ap.add_argument("--full-disk-saves", type=int, default=200,
                    help="saves made with the outbox's disk full after the main run (0: none)")
    args = ap.parse_args()
    school = os.path.join(args.build, "tamarisk-school")
    client = os.path.join(args.build, "tamarisk-soak")
    for program in (school, client):
        if not os.access(program, os.X_OK):
            sys.exit(f"soak: {program} is missing; build it first")

    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix="tamarisk-soak-")
    pupils = [(f"soak{i + 1:02d}", f"soak-pass-{rng.randrange(10**6, 10**7)}") for i in range(args.pupils)]
    pupils_file = os.path.join(folder, "pupils.txt")
    with open(pupils_file, "w") as f:
        for login, password in pupils:
            f.write(f"{login} {password}\n")
    journal = os.path.join(folder, "journal.txt")
    open(journal, "w").close()

    service, db_path, http_port = start_service(school, folder, pupils)
    proxy = FaultProxy(http_port, args.fail, args.timeout * 1.6, args.seed)
    env = dict(os.environ)
    env.update({
        "TAMARISK_SETTINGS": os.path.join(folder, "no-settings.json"),
        "TAMARISK_SERVER_URL": f"http://127.0.0.1:{proxy.port}",
        "TAMARISK_TEST_SERVER_URL": f"http://127.0.0.1:{proxy.port}/api/",
        "TAMARISK_SERVER_CA_FILE": "",
        "TAMARISK_SERVER_REQUEST_TIMEOUT_SECONDS": str(args.timeout),
        "TAMARISK_SERVER_RETRY_PAUSE_SECONDS": "0.02",
        "TAMARISK_SERVER_RETRY_PAUSE_CAP_SECONDS": "0.3",
        "TAMARISK_SERVER_OUTBOX_FOLDER": os.path.join(folder, "outbox"),
    })
    with open(env["TAMARISK_SETTINGS"], "w") as f:
        f.write("{}\n")
    log = open(os.path.join(folder, "client.log"), "w")
    print(f"soak: {args.saves} saves by {args.pupils} pupils, {args.fail:.0%} of requests failing, "
          f"service http port {http_port}, proxy {proxy.port}, folder {folder}", flush=True)

    started = time.time()
    kills = runs = 0
    try:
        while True:
            runs += 1
            child = subprocess.Popen([client, "--journal", journal, "--pupils", pupils_file, "--saves", str(args.saves)],
                                     env=env, stdout=log, stderr=log)
            try:
                code = child.wait(timeout=rng.expovariate(1.0 / args.kill_every))
            except subprocess.TimeoutExpired:
                child.send_signal(signal.SIGKILL)
                child.wait()
                kills += 1
                _, done = read_journal(journal)
                if kills % 10 == 0:
                    print(f"soak: {len(done)} saves done, {kills} kills, {time.time() - started:.0f} s", flush=True)
                continue
            if code != 0:
                sys.exit(f"soak: the client stopped with {code}; see {folder}/client.log")
            break
        with proxy.lock:
            proxy.failing = False
        drain = subprocess.run([client, "--journal", journal, "--pupils", pupils_file, "--drain", "300"],
                               env=env, stdout=log, stderr=log)
        full_disk = run_full_disk(args, folder, client, journal, pupils_file, env, proxy)
        elapsed = time.time() - started
        intents, done = read_journal(journal)
        problems = check(db_path, pupils, intents, done) + full_disk["problems"]
    finally:
        service.send_signal(signal.SIGTERM)
        try:
            service.wait(timeout=10)
        except subprocess.TimeoutExpired:
            service.kill()

    progress = sum(1 for k in done if intents[k][1] == "P")
    stars = sum(1 for k in done if intents[k][1] == "S")
    injected = sum(proxy.counts.values())
    print(f"soak: {len(done)} saves ({progress} progress, {stars} star) in {elapsed:.0f} s over {runs} runs, "
          f"{kills} kills")
    print(f"soak: {proxy.requests} requests through the proxy, {injected} failed on purpose: " +
          ", ".join(f"{name} {count}" for name, count in proxy.counts.items()))
    print(f"soak: outbox drained: {'yes' if drain.returncode == 0 else 'no'}")
    print(f"soak: full disk: {full_disk['summary']}")
    if problems or drain.returncode != 0:
        for p in problems[:50]:
            print("soak: LOST " + p)
        print(f"soak: {len(problems)} problems; the run is kept in {folder}")
        return 1
    print("soak: nothing lost, nothing lowered")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
