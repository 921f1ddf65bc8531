"""An output reaches its name only whole, with the real program and real
faults. For every output type: a signal at the start, in the middle and at
the end of the new file, and a full disk (a small tmpfs, where this machine
lets us mount one) at the start, in the middle and at the end, each end the
run with a status that is not 0 and a line naming the output as not
written, and leave the earlier file of that name byte for byte and nothing
beside it (an earlier workbook still opens in openpyxl, an earlier database
in sqlite3). Two runs writing the same outputs at once each leave whole
files. A library that cannot be loaded changes no file. What a run killed
outright left for an output is removed by the next run over it; a file of
another program's is not."""
import glob
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

binary = os.environ["TALMO_BINARY"]
source = os.environ["TALMO_SOURCE_DIR"]
gen = os.path.join(os.path.dirname(binary), "talmo_gen")
EXT = {1: "DBF", 2: "DAT", 3: "TXT", 4: "TXT", 5: "WKS", 6: "CSV", 7: "XLSX", 8: "DB"}
failures = []


cases = 0


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def command(work, output_type, out_dir=None):
    out = ["O=B:\\"] if out_dir else []
    return [binary, "/GO", "C=" + os.path.join(work, "T.CFG"), "T=%d" % output_type, "I=A:BIG.GED"] + out


def environment(work, out_dir=None):
    env = dict(os.environ, TALMO_DRIVE_A=work)
    if out_dir:
        env["TALMO_DRIVE_B"] = out_dir
    return env


def run(work, output_type, out_dir=None, **kwargs):
    return subprocess.run(command(work, output_type, out_dir), cwd=work, env=environment(work, out_dir),
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600, **kwargs)


def earlier_file(output_type):
    """A small, complete earlier output of the type, as a reader opens it."""
    if output_type == 7:
        import openpyxl
        book = openpyxl.Workbook()
        book.active["A1"] = "the earlier workbook"
        path = tempfile.mktemp(suffix=".xlsx")
        book.save(path)
        data = open(path, "rb").read()
        os.unlink(path)
        return data
    if output_type == 8:
        path = tempfile.mktemp(suffix=".db")
        with sqlite3.connect(path) as db:
            db.execute("CREATE TABLE igi (SURNAME TEXT)")
            db.execute("INSERT INTO igi VALUES ('the earlier database')")
        db.close()
        data = open(path, "rb").read()
        os.unlink(path)
        return data
    return b"the earlier output, complete\r\n"


def check_earlier(what, path, earlier, output_type):
    if not os.path.exists(path) or open(path, "rb").read() != earlier:
        fail(what + ": the earlier file was changed")
        return
    if output_type == 7:
        import openpyxl
        if openpyxl.load_workbook(path).active["A1"].value != "the earlier workbook":
            fail(what + ": openpyxl does not read the earlier workbook")
    if output_type == 8:
        with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
            if db.execute("SELECT SURNAME FROM igi").fetchall() != [("the earlier database",)]:
                fail(what + ": sqlite3 does not read the earlier database")


def check_nothing_beside(what, directory, keep):
    global cases
    cases += 1
    left = sorted(set(os.listdir(directory)) - set(keep))
    if left:
        fail("%s: left beside the output: %s" % (what, left))


def made_file(directory, name):
    """The file being made for `name`, when it has a name."""
    found = glob.glob(os.path.join(directory, "." + glob.escape(name) + ".talmo-*"))
    return found[0] if found else None


def signal_at(work, output_type, whole, fraction):
    """Runs the conversion and sends SIGTERM once the file being made holds
    `fraction` of the whole output; False when the run ended first."""
    name = "BIG." + EXT[output_type]
    process = subprocess.Popen(command(work, output_type), cwd=work, env=environment(work),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    sent = False
    while process.poll() is None:
        made = made_file(work, name)
        try:
            size = os.stat(made).st_size if made else -1
        except FileNotFoundError:
            size = -1
        if size >= 0 and size >= fraction * whole:
            os.kill(process.pid, signal.SIGSTOP)
            os.kill(process.pid, signal.SIGTERM)
            os.kill(process.pid, signal.SIGCONT)
            sent = True
            break
    out, err = process.communicate(timeout=600)
    return sent, process.returncode, out, err


work = tempfile.mkdtemp(prefix="talmo-atomic-")
mount = os.path.join(work, "small-disk")
mounted = False
try:
    subprocess.run([sys.executable, os.path.join(source, "tools/make_config.py"), os.path.join(work, "T.CFG"), "1"],
                   check=True)
    with open(os.path.join(work, "BIG.GED"), "wb") as extract:
        subprocess.run([gen, "igi", "40000000", "5"], stdout=extract, check=True)
    whole = {}
    for output_type in EXT:
        name = "BIG." + EXT[output_type]
        r = run(work, output_type)
        if r.returncode != 0:
            fail("type %d: the reference run ended %d: %s" % (output_type, r.returncode, r.stderr))
            continue
        shutil.move(os.path.join(work, name), os.path.join(work, "WHOLE" + str(output_type)))
        whole[output_type] = os.path.getsize(os.path.join(work, "WHOLE" + str(output_type)))
    base = set(os.listdir(work))

    # A signal at the start, in the middle and at the end of the new file.
    for output_type in whole:
        name = "BIG." + EXT[output_type]
        earlier = earlier_file(output_type)
        for point, fraction in (("start", 0), ("middle", 0.5), ("end", 0.95)):
            what = "type %d, signal at the %s" % (output_type, point)
            open(os.path.join(work, name), "wb").write(earlier)
            sent, status, out, err = signal_at(work, output_type, whole[output_type], fraction)
            if not sent:
                print("note: %s: the run ended before it could be stopped there" % what)
                os.unlink(os.path.join(work, name))
                continue
            if status != -signal.SIGTERM and status != 128 + signal.SIGTERM:
                fail("%s: status %s: %s" % (what, status, err))
            if "Stopped by signal 15: A:" + name + " is not written\n" not in err:
                fail("%s: standard error: %r" % (what, err))
            check_earlier(what, os.path.join(work, name), earlier, output_type)
            check_nothing_beside(what, work, base | {name})
            os.unlink(os.path.join(work, name))

    # A full disk at the start, in the middle and at the end.
    os.mkdir(mount)
    base.add("small-disk")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount],
                             capture_output=True).returncode == 0
    if not mounted:
        print("note: no tmpfs can be mounted here: the full disk is left to tests/fault_test.cpp")
    for output_type in whole if mounted else []:
        name = "BIG." + EXT[output_type]
        earlier = earlier_file(output_type)
        room = len(earlier) + 8192
        for point, size in (("start", room), ("middle", room + whole[output_type] // 2),
                            ("end", room + whole[output_type] - 8192)):
            what = "type %d, full disk at the %s" % (output_type, point)
            subprocess.run(["mount", "-o", "remount,size=%d" % (size // 4096 * 4096 + 4096), mount], check=True)
            open(os.path.join(mount, name), "wb").write(earlier)
            r = run(work, output_type, mount)
            if r.returncode in (0, None):
                fail("%s: the run ended 0: %s" % (what, r.stderr))
            elif "talmo: B:\\%s (%s) is not written\n" % (name, os.path.join(mount, name)) not in r.stderr:
                fail("%s: standard error: %r" % (what, r.stderr))
            if " -> " + name in r.stderr:
                fail("%s: a success line: %r" % (what, r.stderr))
            for line in r.stderr.splitlines():
                if line.startswith("talmo: ") and (".talmo-" in line or "B:\\" + name not in line):
                    fail("%s: a failure that does not name the output: %r" % (what, line))
            check_earlier(what, os.path.join(mount, name), earlier, output_type)
            check_nothing_beside(what, mount, {name})
            os.unlink(os.path.join(mount, name))

    # Two runs writing the same outputs at once: each leaves a whole file.
    for output_type in (1, 6, 7, 8):
        name = "BIG." + EXT[output_type]
        what = "type %d, two runs at once" % output_type
        runs = [subprocess.Popen(command(work, output_type), cwd=work, env=environment(work),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True) for _ in range(2)]
        for process in runs:
            _, err = process.communicate(timeout=600)
            if process.returncode != 0:
                fail("%s: a run ended %d: %s" % (what, process.returncode, err))
        got = open(os.path.join(work, name), "rb").read()
        if output_type == 7:
            import zipfile
            with zipfile.ZipFile(os.path.join(work, name)) as book, \
                    zipfile.ZipFile(os.path.join(work, "WHOLE7")) as reference:
                if book.testzip() is not None or book.namelist() != reference.namelist():
                    fail(what + ": the workbook is damaged")
        elif output_type == 8:
            with sqlite3.connect(os.path.join(work, name)) as db:
                if db.execute("PRAGMA integrity_check").fetchone() != ("ok",):
                    fail(what + ": the database fails its integrity check")
            db.close()
        elif got != open(os.path.join(work, "WHOLE" + str(output_type)), "rb").read():
            fail(what + ": the output is not the whole conversion")
        check_nothing_beside(what, work, base | {name})
        os.unlink(os.path.join(work, name))

    # A library that cannot be loaded (a file of its name that is none)
    # changes no file.
    fake = os.path.join(work, "fake-libraries")
    os.mkdir(fake)
    for library in ("libxlsxwriter.so.4", "libsqlite3.so.0"):
        open(os.path.join(fake, library), "wb").write(b"no library")
    for output_type in (7, 8):
        name = "BIG." + EXT[output_type]
        what = "type %d, a library that cannot be loaded" % output_type
        earlier = earlier_file(output_type)
        open(os.path.join(work, name), "wb").write(earlier)
        r = subprocess.run(command(work, output_type), cwd=work, env=dict(environment(work), LD_LIBRARY_PATH=fake),
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        if r.returncode != 2 or "talmo: cannot load " not in r.stderr:
            fail("%s: status %d: %r" % (what, r.returncode, r.stderr))
        check_earlier(what, os.path.join(work, name), earlier, output_type)
        check_nothing_beside(what, work, base | {name, "fake-libraries"})
        os.unlink(os.path.join(work, name))

    # What a run killed outright left is removed by the next run over that
    # output; another program's file beside it is not.
    name = "BIG.DBF"
    open(os.path.join(work, name), "wb").write(b"earlier")
    # On a busy machine the run may end before it is seen making its file:
    # it is tried again (each try starts from the earlier file).
    left = None
    for attempt in range(20):
        open(os.path.join(work, name), "wb").write(b"earlier")
        process = subprocess.Popen(command(work, 1), cwd=work, env=environment(work), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while process.poll() is None and left is None:
            left = made_file(work, name)
        if left is not None:
            os.kill(process.pid, signal.SIGKILL)
        process.wait()
        if left is not None and os.path.exists(left):
            break
        left = None
    theirs = os.path.join(work, ".BIG.DBF.swp")
    open(theirs, "wb").write(b"another program's")
    if left is None or not os.path.exists(left):
        fail("SIGKILL: no leftover to remove (the run ended first)")
    r = run(work, 1)
    if r.returncode != 0:
        fail("the run after SIGKILL ended %d: %s" % (r.returncode, r.stderr))
    if left is not None and os.path.exists(left):
        fail("the leftover of the killed run is still there")
    if not os.path.exists(theirs):
        fail("another program's file was removed")
    if open(os.path.join(work, name), "rb").read() != open(os.path.join(work, "WHOLE1"), "rb").read():
        fail("the run after SIGKILL did not make the whole output")
finally:
    if mounted:
        subprocess.run(["umount", "-l", mount])
    shutil.rmtree(work, ignore_errors=True)

print("%d cases" % cases)
if failures:
    sys.exit(1)
print("atomic outputs: every fault left the earlier file whole and nothing beside it")
