#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program as a user gets it, tried under Wine: the installer's
refusal of a folder outside Program Files, a silent install, the zip's files,
the Start menu and Add/Remove Programs, --version on a console and without
one, the program's windows and page (a whole test while another program holds
the page open), the page in the user's profile when the program's folder is
not writable, the settings command (from a file, on a console, the user's and
the system's file), what another user could plant (files of another Unix user
are another user's to Wine, so that part needs root), the Start-menu entry
and a silent uninstall.

    try-windows-setup.py --zip ZIP --setup SETUP --version VERSION
                         --work FOLDER --compiler CXX [--core-summary LINE]

scripts/test-windows runs it once the core's suite has passed and
scripts/build-windows has made ZIP and SETUP, with a virtual X display in
DISPLAY and Wine's settings in the environment. FOLDER is new and empty; the
Wine prefix is its wine/ folder. Prints a line for each check, ends with
LINE and the count of checks, and exits 1 at the first failed one, with the
tails of its logs.
"""
import argparse
import os
import re
import subprocess
import sys
import time
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROGRAM = r"C:\Program Files\Kervistest\kervistest.exe"
SETTINGS_COMMAND = r"C:\Program Files\Kervistest\kervistest-settings.exe"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kervistest"
# Files of another Unix user are another user's to Wine: only root makes them.
ANOTHER_USER = 65534
# The page the program writes before anything is pressed: the introduction
# line in Windows-1251 and CR LF.
INTRODUCTION = ('После запуска приложения нажмите "<b>Начать тестирование</b>"<br>'
                'Выбирайте из предложенных вариантов ответа и нажимайте "<b>продолжить</b>"<br>'
                "В конце Вы получите результат\r\n").encode("cp1251")
SECRETS = ["Tst-A7x", "tst B#9", "M@st3r"]


class Failed(Exception):
    pass


class Checks:
    """The count of checks passed; the first that fails ends the run."""

    def __init__(self):
        self.passed = 0

    def ok(self, what):
        self.passed += 1
        print(f"windows setup: ok: {what}", flush=True)

    def check(self, what, condition):
        if not condition:
            raise Failed(what)
        self.ok(what)

    def wait_for(self, seconds, what, condition):
        """condition() holds within seconds."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= deadline:
                raise Failed(f"{what}: not within {seconds} s")
            time.sleep(0.5)
        self.ok(what)


def run(command, seconds, log=None, stdin=None, cwd=None, env=None):
    """command's status, 124 when it does not end within seconds; its output
    appended to log, or dropped."""
    with open(log, "ab") if log else open(os.devnull, "wb") as output, \
            open(stdin, "rb") if stdin else open(os.devnull, "rb") as given:
        try:
            return subprocess.run(command, stdin=given, stdout=output, stderr=subprocess.STDOUT,
                                  cwd=cwd, env=env, timeout=seconds, check=False).returncode
        except subprocess.TimeoutExpired:
            return 124


def output_of(command, seconds):
    """What command prints, its line ends made Unix's; nothing when it does
    not end within seconds."""
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=seconds,
                              check=False).stdout.replace("\r", "")
    except subprocess.TimeoutExpired:
        return ""


def bytes_of(path):
    """The file's bytes, or None when it cannot be read."""
    try:
        return Path(path).read_bytes()
    except OSError:
        return None


def wine_path(option, path):
    return output_of(["winepath", option, str(path)], 60).strip()


def window_named(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                           capture_output=True, text=True, check=False).stdout.split()
    return found[0] if found else None


def shows_window(name):
    return window_named(name) is not None


def hides_window(name):
    return window_named(name) is None


def press(name, *keys):
    """Keys to the window under the pointer: there is no window manager."""
    window = window_named(name)
    if window is None:
        return False
    if subprocess.run(["xdotool", "mousemove", "--window", window, "20", "20"],
                      check=False).returncode != 0:
        return False
    time.sleep(1)
    return subprocess.run(["xdotool", "key", *keys], check=False).returncode == 0


def click(name, x, y):
    """A left click at x, y of the window."""
    window = window_named(name)
    return window is not None and subprocess.run(
        ["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
        check=False).returncode == 0


def is_introduction(path):
    return bytes_of(path) == INTRODUCTION


def program_runs(pattern):
    """Whether a Windows program of this prefix runs, whoever started it."""
    found = subprocess.run(["pgrep", "-f", "--", pattern], capture_output=True, text=True,
                           check=False).stdout.split()
    wanted = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    for pid in found:
        try:
            # A process may end in between: its environ is then gone.
            if wanted in Path(f"/proc/{pid}/environ").read_bytes().split(b"\0"):
                return True
        except OSError:
            pass
    return False


def installed_programs():
    listed = output_of(["timeout", "60", "wine", "reg", "query", UNINSTALL_KEY, "/v",
                        "QuietUninstallString"], 90)
    return 'Kervistest\\Uninstall.exe" /S' in listed


def holds_hashes(path):
    """Three distinct Argon2id hashes, CuratorTools=true and no secret.
    QSettings writes CR LF on Windows."""
    try:
        text = Path(path).read_bytes().decode("utf-8", "replace").replace("\r", "")
    except OSError:
        return False
    lines = text.split("\n")
    hash_form = r'"\$argon2id\$v=19\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+"'
    hashes = re.findall(r'\$argon2id\$[^"]*', text)
    return (all(any(re.fullmatch(f"{key}={hash_form}", line) for line in lines)
                for key in ("AccessPrefixA", "AccessPrefixB", "MasterCode"))
            and sum("$argon2id$" in line for line in lines) == 3 and len(set(hashes)) == 3
            and "CuratorTools=true" in lines
            and not any(secret in text for secret in SECRETS))


def console_words(path):
    """The console draws each character apart, between cursor moves."""
    text = Path(path).read_bytes().decode("utf-8", "replace")
    return re.sub(r"[ \r\n\t]", "", re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text))


def answered_on_terminal(pairs, command, log, env=None):
    """command on a pseudo-terminal of its own, each prompt of pairs answered."""
    answers = [part for pair in pairs for part in pair]
    return run(["timeout", "180", sys.executable, ROOT / "scripts" / "answer-on-terminal.py",
                "120", *answers, "--", *command], 200, log=log, env=env) == 0


class Setup:
    def __init__(self, arguments, checks):
        self.checks = checks
        self.work = Path(arguments.work)
        self.zip_file = Path(arguments.zip)
        self.setup = arguments.setup
        self.version = arguments.version
        self.compiler = arguments.compiler
        self.prefix = self.work / "wine"
        os.environ["WINEPREFIX"] = str(self.prefix)
        self.program_dir = self.prefix / "drive_c/Program Files/Kervistest"
        self.programdata = self.prefix / "drive_c/ProgramData"
        self.start_entry = self.programdata / "Microsoft/Windows/Start Menu/Programs/Kervistest.lnk"
        self.system_dir = self.programdata / "Kervistest"
        self.system_file = self.system_dir / "kervistest.ini"
        self.secrets = self.work / "secrets.txt"
        self.program = None

    def log(self, name):
        return self.work / name

    # --- The program -----------------------------------------------------------

    def start_program(self, folder, log, *arguments):
        """The installed program, started in folder as a double click there
        would start it."""
        with open(log, "wb") as output:
            self.program = subprocess.Popen(["timeout", "300", "wine", PROGRAM, *arguments],
                                            cwd=folder, stdin=subprocess.DEVNULL, stdout=output,
                                            stderr=subprocess.STDOUT)

    def program_ended(self):
        return self.program.poll() is not None

    def end_program(self, what):
        """Closes the entry window, and the program ends."""
        if not press("Вход", "alt+F4"):
            raise Failed("no key reached the entry window")
        self.checks.wait_for(30, what, self.program_ended)

    def curator_tools_stay_off(self, what):
        """Ctrl+Shift+G on the entry window opens no generator."""
        if not press("Вход", "ctrl+shift+g"):
            raise Failed("no key reached the entry window")
        time.sleep(5)
        self.checks.check(what, hides_window("Генератор паролей"))

    def can_plant(self, what):
        if os.getuid() == 0:
            return True
        print(f"windows setup: skipped, it needs root: {what}", flush=True)
        return False

    def settings_command(self, *arguments, env=None):
        return run(["timeout", "120", "wine", SETTINGS_COMMAND, *arguments], 150,
                   log=self.log("settings.log"), stdin=self.secrets, env=env) == 0

    def windows_folder(self, variable):
        """%variable% of the prefix, as a Unix path."""
        return Path(wine_path("-u", output_of(["timeout", "60", "wine", "cmd", "/c",
                                               f"echo %{variable}%"], 90).strip()))

    # --- The parts, in order ---------------------------------------------------

    def prepare(self):
        # A second program that holds tester.html open for reading, sharing it
        # for everything, as a virus scanner, the search indexer or a browser does.
        self.holder_exe = self.work / "holdfile.exe"
        if run([self.compiler, "-municode", "-O2", "-static", "-o", self.holder_exe,
                ROOT / "tests/holdfile_windows.cpp"], 300, log=self.log("holdfile.log")) != 0:
            raise Failed("tests/holdfile_windows.cpp does not build")
        print(f"Making the Wine prefix {self.prefix} on {os.environ.get('DISPLAY')}", flush=True)
        run(["timeout", "300", "wineboot", "--init"], 330, log=self.log("wineboot.log"))
        if run(["timeout", "300", "wineserver", "--wait"], 330) != 0:
            raise Failed("the new Wine prefix did not settle")
        if len(INTRODUCTION) != 174:
            raise Failed("the expected introduction page is not 174 bytes")
        # The zip holds what the installer installs.
        if run(["unzip", "-q", self.zip_file], 300, log=self.log("unzip.log"), cwd=self.work) != 0:
            raise Failed("the zip does not unpack")
        self.zip_dir = self.work / self.zip_file.stem

    def install(self):
        checks = self.checks
        # Program Files alone: a folder elsewhere would inherit an access list
        # that lets every user change the program's files.
        status = run(["timeout", "300", "wine", self.setup, "/S", r"/D=C:\Kervistest"], 330,
                     log=self.log("setup-elsewhere.log"))
        run(["timeout", "120", "wineserver", "--wait"], 150)
        checks.check(f"the installer refuses /D=C:\\Kervistest with status 2 (it gave {status})",
                     status == 2)
        checks.check("and puts nothing there", not (self.prefix / "drive_c/Kervistest").exists())
        checks.check("nor among the installed programs", not installed_programs())

        if run(["timeout", "300", "wine", self.setup, "/S"], 330, log=self.log("setup.log")) != 0:
            raise Failed("the silent install failed")
        run(["timeout", "120", "wineserver", "--wait"], 150)
        checks.check("the silent install puts the program into Program Files",
                     (self.program_dir / "kervistest.exe").is_file()
                     and (self.program_dir / "kervistest-settings.exe").is_file())

        def files_of(folder):
            return sorted(path.relative_to(folder).as_posix() for path in folder.rglob("*")
                          if path.is_file() and not path.is_symlink())

        installed = [path for path in files_of(self.program_dir) if path != "Uninstall.exe"]
        checks.check("the installed files are the zip's, and the uninstaller",
                     files_of(self.zip_dir) == installed)
        checks.check("the Start menu has the entry Kervistest", self.start_entry.is_file())
        checks.check("Add/Remove Programs lists the uninstaller", installed_programs())
        # Its access list Wine does not keep; docs/windows.md says what it is.
        checks.check("the install makes the system's settings folder %PROGRAMDATA%\\Kervistest",
                     self.system_dir.is_dir())

    def version_and_help(self):
        # --version and --help of a windowed program: on cmd's console, and
        # where there is no console, as the shell starts it, in a message box.
        # (Wine, unlike Windows, hands cmd's console to a windowed program it
        # starts; the words still show only when they reach the console as
        # characters.)
        checks = self.checks
        console_log = self.log("version-console.log")
        if not answered_on_terminal([], ["wine", "cmd", "/c", PROGRAM, "--version"], console_log,
                                    env=dict(os.environ, LC_ALL="C.UTF-8")):
            raise Failed("kervistest.exe --version in cmd failed")
        checks.check(f'kervistest.exe --version in cmd shows "Kervistest {self.version}, вопросы" '
                     "and the bank's fingerprint",
                     re.search(f"Kervistest{re.escape(self.version)},вопросы[0-9a-f]{{8}}",
                               console_words(console_log)) is not None)
        if run(["timeout", "120", "wine", "start", "/unix", self.program_dir / "kervistest.exe",
                "--version"], 150, log=self.log("version-box.log")) != 0:
            raise Failed("kervistest.exe --version does not start without a console")
        checks.wait_for(60, 'without a console, --version shows a message box "Kervistest"',
                        lambda: shows_window("Kervistest"))
        if not press("Kervistest", "Return"):
            raise Failed("no key reached the message box")
        checks.wait_for(30, "and its OK ends the program",
                        lambda: not program_runs(r"kervistest\.exe"))

    def whole_test(self):
        checks = self.checks
        self.scratch = self.work / "scratch"
        self.scratch.mkdir(parents=True)
        page = self.scratch / "tester.html"
        self.start_program(self.scratch, self.log("program.log"))
        checks.wait_for(120, 'the program shows the entry window "Вход"',
                        lambda: shows_window("Вход"))
        checks.wait_for(30, "tester.html is the introduction page, in Windows-1251 with CR LF",
                        lambda: is_introduction(page))
        # From here to the end of the test another program holds the page open
        # for reading.
        holder_log = self.log("holder.log")
        with open(holder_log, "wb") as output:
            holder = subprocess.Popen(["timeout", "600", "wine", self.holder_exe, "tester.html",
                                       "600"], cwd=self.scratch, stdin=subprocess.DEVNULL,
                                      stdout=output, stderr=subprocess.STDOUT)
        try:
            checks.wait_for(60, "another program holds tester.html open for reading",
                            lambda: re.search(rb"^held", holder_log.read_bytes(), re.M))
            if not press("Вход", "Return"):
                raise Failed("no key reached the entry window")
            checks.wait_for(30, '"Вход" shows the test window "Тестирование от Кервис"',
                            lambda: shows_window("Тестирование от Кервис"))
            checks.wait_for(30, "the entry window hides", lambda: hides_window("Вход"))
            time.sleep(1)
            checks.check("the test window shows the introduction page, unchanged",
                         is_introduction(page))
            # A whole test: "Начать тестирование", then "продолжить" on each of
            # the 75 questions, at the button's place in the window; every press
            # writes a page of its own, which an error box would keep from being
            # written.
            for number in range(1, 77):
                before = bytes_of(page)
                if not click("Тестирование от Кервис", 384, 236):
                    raise Failed(f"press {number}: no click reached the test window")
                deadline = time.monotonic() + 30
                while bytes_of(page) == before:
                    if time.monotonic() >= deadline:
                        raise Failed(f"press {number} of 76 wrote no page within 30 s while "
                                     "another program held tester.html open")
                    time.sleep(0.2)
            checks.ok("a whole test, 76 presses, writes each page while another program holds "
                      "tester.html open")
            checks.check("and no error box shows", hides_window("Kervistest"))
            checks.check("the last page is the result",
                         re.search("Правильных ответов: [0-9]* из 75",
                                   page.read_bytes().decode("cp1251", "replace")) is not None)
            checks.check("the other program held the page all the while", holder.poll() is None)
        finally:
            # timeout hands the signal on to the holder.
            holder.terminate()
            holder.wait()
        if not press("Тестирование от Кервис", "alt+F4"):
            raise Failed("no key reached the test window")
        checks.wait_for(30, "closing the test window ends the program", self.program_ended)
        status = self.program.wait()
        checks.check(f"the program ends with status 0 (it gave {status})", status == 0)

    def planted_page(self):
        # A tester.html that another user left in a folder where no one else
        # may make names now (the user's, writable by the user alone): it is
        # not written, and the error box says so.
        if not self.can_plant("another user's tester.html"):
            return
        checks = self.checks
        shared = self.work / "shared"
        shared.mkdir(parents=True)
        planted = shared / "tester.html"
        planted.write_bytes(b"planted\r\n")
        os.chown(planted, ANOTHER_USER, ANOTHER_USER)
        planted.chmod(0o666)
        self.start_program(shared, self.log("planted.log"))
        checks.wait_for(120, "another user's tester.html: the program shows an error box",
                        lambda: shows_window("Kervistest"))
        checks.check("and leaves that file as it was", planted.read_bytes() == b"planted\r\n")
        if not press("Kervistest", "Return"):
            raise Failed("no key reached the error box")
        checks.wait_for(30, "the error box closes", lambda: hides_window("Kervistest"))
        self.end_program("closing the entry window ends the program")
        checks.check("the file is still as it was", planted.read_bytes() == b"planted\r\n")

    def own_folder(self):
        # The installed program, double-clicked in its own folder, which users
        # may not write (Wine reads the access list from the folder's mode),
        # writes its page into the user's profile folder instead, without a word.
        checks = self.checks
        self.profile = self.windows_folder("USERPROFILE")
        (self.profile / "tester.html").unlink(missing_ok=True)
        self.program_dir.chmod(0o555)
        self.start_program(self.program_dir, self.log("own-folder.log"))
        checks.wait_for(120, 'started in its own folder, the program shows "Вход"',
                        lambda: shows_window("Вход"))
        checks.wait_for(30, "and writes tester.html into %USERPROFILE%",
                        lambda: is_introduction(self.profile / "tester.html"))
        checks.check("not into its own folder", not (self.program_dir / "tester.html").exists())
        checks.check("without an error box", hides_window("Kervistest"))
        self.end_program("closing the entry window ends the program")
        self.program_dir.chmod(0o755)

    def planted_page_in_open_folder(self):
        # Another user's tester.html in a folder where everyone may make names
        # (Wine reads the access list from the folder's mode): the page goes
        # into the user's profile folder instead, without an error box, and
        # that file stays as it was.
        if not self.can_plant("another user's tester.html in a folder everyone may write"):
            return
        checks = self.checks
        open_folder = self.work / "shared-open"
        open_folder.mkdir(parents=True)
        open_folder.chmod(0o1777)
        planted = open_folder / "tester.html"
        planted.write_bytes(b"planted\r\n")
        os.chown(planted, ANOTHER_USER, ANOTHER_USER)
        (self.profile / "tester.html").unlink(missing_ok=True)
        self.start_program(open_folder, self.log("planted-open.log"))
        checks.wait_for(120, 'in a folder everyone may write, the program shows "Вход"',
                        lambda: shows_window("Вход"))
        checks.wait_for(30, "and writes tester.html into %USERPROFILE%",
                        lambda: is_introduction(self.profile / "tester.html"))
        checks.check("without an error box", hides_window("Kervistest"))
        self.end_program("closing the entry window ends the program")
        checks.check("and leaves the other user's file as it was",
                     planted.read_bytes() == b"planted\r\n")

    def settings_files(self):
        checks = self.checks
        # The settings command, its secrets from a file.
        self.secrets.write_text("".join(secret + "\n" for secret in SECRETS))
        (self.work / "settings").mkdir()
        named_file = self.work / "settings/kervistest.ini"
        if not self.settings_command("--file", wine_path("-w", named_file)):
            raise Failed("kervistest-settings --file failed")
        checks.check("kervistest-settings --file writes three Argon2id hashes and "
                     "CuratorTools=true", holds_hashes(named_file))
        # A path of letters outside the ANSI code page (Wine's is 1252 here),
        # which main's arguments would have turned into question marks.
        wide_file = self.work / "settings/настройки-設定.ini"
        if not self.settings_command("--file", wine_path("-w", wide_file),
                                     env=dict(os.environ, LC_ALL="C.UTF-8")):
            raise Failed("kervistest-settings --file with a path outside the ANSI code page failed")
        checks.check("kervistest-settings --file writes a path outside the ANSI code page",
                     holds_hashes(wide_file))

        # On a console it asks twice for each secret, without echo.
        console_file = self.work / "settings/console.ini"
        console_log = self.log("console.log")
        prompts = []
        for key, length, secret in (("AccessPrefixA", 7, SECRETS[0]),
                                    ("AccessPrefixB", 7, SECRETS[1]),
                                    ("MasterCode", 6, SECRETS[2])):
            prompts += [(f"{key} ({length}", secret), (f"Повторите {key}:", secret)]
        if not answered_on_terminal(prompts, ["wine", SETTINGS_COMMAND, "--file",
                                              wine_path("-w", console_file)], console_log):
            raise Failed("kervistest-settings on a console failed")
        shown = console_log.read_bytes().decode("utf-8", "replace")
        checks.check("on a console the secrets are asked for and never shown",
                     not any(secret in shown for secret in SECRETS))
        checks.check("on a console it writes the three hashes too", holds_hashes(console_file))

        # The user's file and the system's, where the program reads them.
        user_file = self.windows_folder("APPDATA") / "Kervistest/kervistest.ini"
        if not self.settings_command():
            raise Failed("kervistest-settings (the user's file) failed")
        checks.check("kervistest-settings writes %APPDATA%\\Kervistest\\kervistest.ini",
                     holds_hashes(user_file))
        user_file.unlink()

    def planted_settings(self):
        checks = self.checks
        # What any user may create in C:\ProgramData sets nothing for the
        # others: the organisation's Kervistest.ini beside the system's folder
        # is never read,
        (self.programdata / "Kervistest.ini").write_bytes(b"[General]\r\nCuratorTools=true\r\n")
        self.start_program(self.scratch, self.log("planted-beside.log"))
        checks.wait_for(120, 'with C:\\ProgramData\\Kervistest.ini planted, the program shows '
                        '"Вход"', lambda: shows_window("Вход"))
        self.curator_tools_stay_off("its CuratorTools=true turns nothing on: Ctrl+Shift+G opens "
                                    "no generator")
        self.end_program("closing the entry window ends the program")
        # and a Kervistest folder that another user made is neither read nor
        # written.
        if not self.can_plant("a system's folder of another user"):
            return
        self.system_file.write_bytes(b"[General]\r\nCuratorTools=true\r\n")
        for path in (self.system_dir, *self.system_dir.rglob("*")):
            os.chown(path, ANOTHER_USER, ANOTHER_USER)
        refused_log = self.log("settings-refused.log")
        status = run(["timeout", "120", "wine", SETTINGS_COMMAND, "--system"], 150,
                     log=refused_log, stdin=self.secrets)
        checks.check(f"kervistest-settings --system refuses a folder of another user (status "
                     f"{status})", status == 1)
        checks.check("and names its owner",
                     r"C:\ProgramData\Kervistest принадлежит NT AUTHORITY\ANONYMOUS LOGON "
                     r"(S-1-5-7)" in refused_log.read_bytes().decode("utf-8", "replace"))
        checks.check("and writes nothing",
                     self.system_file.read_bytes().replace(b"\r", b"").rstrip(b"\n") ==
                     b"[General]\nCuratorTools=true")
        others_log = self.log("others-folder.log")
        self.start_program(self.scratch, others_log)
        checks.wait_for(120, 'with the system\'s folder another user\'s, the program shows "Вход"',
                        lambda: shows_window("Вход"))
        said = (r"kervistest: C:\ProgramData\Kervistest\kervistest.ini не прочитан: папка "
                r"C:\ProgramData\Kervistest принадлежит NT AUTHORITY\ANONYMOUS LOGON (S-1-5-7), "
                "а не администраторам или системе")
        checks.check("and says in one line on standard error that it passes the file over",
                     said in others_log.read_bytes().decode("utf-8", "replace").splitlines())
        self.curator_tools_stay_off("its CuratorTools=true turns nothing on: Ctrl+Shift+G opens "
                                    "no generator")
        self.end_program("closing the entry window ends the program")
        self.system_file.unlink()
        for path in (self.system_dir, *self.system_dir.rglob("*")):
            os.chown(path, os.getuid(), os.getgid())

    def system_settings_and_start_menu(self):
        checks = self.checks
        if not self.settings_command("--system"):
            raise Failed("kervistest-settings --system failed")
        checks.check("kervistest-settings --system writes %PROGRAMDATA%\\Kervistest\\kervistest.ini",
                     holds_hashes(self.system_file))
        # The program from the Start menu: it starts in the user's folder and,
        # with the curator tools on in the system's file, opens the generator.
        # The shell starts the program and returns.
        if run(["timeout", "120", "wine", "start", "/unix", self.start_entry], 150,
               log=self.log("start-menu.log")) != 0:
            raise Failed("the Start-menu entry does not start")
        checks.wait_for(120, "the Start-menu entry shows the entry window",
                        lambda: shows_window("Вход"))
        checks.wait_for(30, "it writes tester.html into %USERPROFILE%",
                        lambda: is_introduction(self.profile / "tester.html"))
        if not press("Вход", "ctrl+shift+g"):
            raise Failed("no key reached the entry window")
        checks.wait_for(30, "the system's settings file turns the curator tools on: Ctrl+Shift+G "
                        'opens "Генератор паролей"', lambda: shows_window("Генератор паролей"))
        if not press("Генератор паролей", "alt+F4"):
            raise Failed("no key reached the generator")
        checks.wait_for(30, "closing the generator ends the program",
                        lambda: not program_runs(r"kervistest\.exe"))

    def uninstall(self):
        # The uninstaller copies itself into the temporary folder and returns
        # at once; the copy removes the program, and Wine's server ends when
        # the last process of the prefix has.
        checks = self.checks
        if run(["timeout", "120", "wine", self.program_dir / "Uninstall.exe", "/S"], 150,
               log=self.log("uninstall.log")) != 0:
            raise Failed("the silent uninstall failed")
        run(["timeout", "120", "wineserver", "--wait"], 150)
        checks.wait_for(60, "the silent uninstall removes the program folder",
                        lambda: not self.program_dir.exists())
        checks.check("and the Start-menu entry", not self.start_entry.exists())
        checks.check("and its entry in Add/Remove Programs", not installed_programs())
        checks.check("and keeps the settings file", self.system_file.is_file())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", maxsplit=1)[0])
    for option in ("--zip", "--setup", "--version", "--work", "--compiler"):
        parser.add_argument(option, required=True)
    parser.add_argument("--core-summary", default="")
    arguments = parser.parse_args()
    checks = Checks()
    setup = Setup(arguments, checks)
    parts = [setup.prepare, setup.install, setup.version_and_help, setup.whole_test,
             setup.planted_page, setup.own_folder, setup.planted_page_in_open_folder,
             setup.settings_files, setup.planted_settings,
             setup.system_settings_and_start_menu, setup.uninstall]
    try:
        for part in parts:
            part()
    except Exception as failure:  # pylint: disable=broad-except
        if not isinstance(failure, Failed):
            traceback.print_exc()
        print(f"windows setup: {failure}", file=sys.stderr)
        for log in sorted(setup.work.glob("*.log")):
            lines = log.read_bytes().decode("utf-8", "replace").splitlines()
            if lines:
                print(f"--- {log}", file=sys.stderr)
                print("\n".join(lines[-20:]), file=sys.stderr)
        if arguments.core_summary:
            print(arguments.core_summary)
        print(f"windows setup: {checks.passed} passed, 1 failed: {failure}")
        return 1
    finally:
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL, check=False)
    if arguments.core_summary:
        print(arguments.core_summary)
    print(f"windows setup: {checks.passed} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
