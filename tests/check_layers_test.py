#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/check-layers on small trees made here: a clean one passes, and each
planted fault fails naming the file or the folders: an include against the
layers, Qt or a system header in the rules, a system header in the secrets, a
cycle of folders, a window that includes another, a queued call outside the
dispatcher, a C++ file in no layer, and, through a CMake file-API reply planted
in the tree's build folder, a source of the rules' target outside rules/ or a
rules/ file it does not compile."""
import importlib.machinery
import importlib.util
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "scripts" / "check-layers"
_loader = importlib.machinery.SourceFileLoader("check_layers", str(SCRIPT))
check_layers = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_layers",
                                                                             _loader))
_loader.exec_module(check_layers)

# Each layer and program with the includes it may make.
CLEAN_TREE = {
    "rules/common/cp1251.h": "#include <string>\n",
    "rules/bank/questionbank.h": '#include "rules/common/cp1251.h"\n#include <vector>\n',
    "rules/testrun/testrun.h":
        '#include "rules/bank/questionbank.h"\n#include "rules/common/cp1251.h"\n',
    "system/windows/widetext.h": '#include <windows.h>\n#include "rules/common/cp1251.h"\n',
    "system/pagefile/pagefile.h": '#include <unistd.h>\n#include "rules/testrun/testrun.h"\n'
                                  '#include "system/windows/widetext.h"\n',
    "system/pagefile/pagefile.cpp": '#include "pagefile.h"\n#include <QString>\n',
    "system/secrets/secrethash.h":
        '#include <sodium.h>\n#include <optional>\n#include "rules/common/cp1251.h"\n',
    "desktop/ui/textconv.h": '#include <QString>\n#include "rules/common/cp1251.h"\n',
    "desktop/ui/errorreporter.cpp": '#include "errorreporter.h"\n'
                                    "QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);\n",
    "desktop/widgets/testwindow.h": '#include <QWidget>\n#include "desktop/ui/textconv.h"\n'
                                    '#include "rules/testrun/testrun.h"\n'
                                    '#include "system/pagefile/pagefile.h"\n',
    "desktop/widgets/testwindow.cpp": '#include "testwindow.h"\n',
    "desktop/app/main.cpp": '#include "desktop/widgets/testwindow.h"\n',
    "settingscommand/settingscommand.cpp":
        '#include "system/secrets/secrethash.h"\n#include "rules/common/cp1251.h"\n',
    "web/browserrun.h": '#include <emscripten/bind.h>\n#include "rules/testrun/testrun.h"\n',
    "web/testeebindings.cpp": '#include "web/browserrun.h"\n',
    "tests/windowflow_test.cpp": '#include "desktop/app/windowflow.h"\n#include "web/browserrun.h"\n',
}
# The clean tree's sources of kervistest_rules, the generated one in its build.
RULES_SOURCES = ["rules/common/cp1251.h", "rules/bank/questionbank.h", "rules/testrun/testrun.h",
                 "build/debug/generated/rules/bank/questionbank_data.cpp"]

# A line added to a file of the clean tree, and the finding it must bring.
PLANTED_FAULTS = [
    ("the rules include a window", "rules/testrun/testrun.cpp",
     '#include "desktop/widgets/testwindow.h"',
     "rules/testrun/testrun.cpp:1: the rules include only rules/: desktop/widgets/testwindow.h"),
    ("the rules include system code", "rules/testrun/testrun.cpp",
     '#include "system/pagefile/pagefile.h"',
     "rules/testrun/testrun.cpp:1: the rules include only rules/: system/pagefile/pagefile.h"),
    ("the rules include a program", "rules/bank/questionbank.cpp", '#include "web/browserrun.h"',
     "rules/bank/questionbank.cpp:1: the rules include only rules/: web/browserrun.h"),
    ("a path relative to the file", "desktop/ui/textconv.cpp", '#include "../../rules/bank/x.h"',
     "desktop/ui/textconv.cpp:1: an include names its file from the top, by its layer: "
     "../../rules/bank/x.h"),
    ("Qt in the rules", "rules/bank/questionbank.cpp", "#include <QString>",
     "rules/bank/questionbank.cpp:1: the rules include no Qt: <QString>"),
    ("a system header in the rules", "rules/testrun/testrun.cpp", "#include <unistd.h>",
     "rules/testrun/testrun.cpp:1: the rules include no header but the C++ standard library's: "
     "<unistd.h>"),
    ("windows.h in the rules", "rules/common/cp1251.cpp", "#include <windows.h>",
     "rules/common/cp1251.cpp:1: the rules include no header but the C++ standard library's: "
     "<windows.h>"),
    ("libsodium in the rules", "rules/bank/questionbank.cpp", "#include <sodium.h>",
     "rules/bank/questionbank.cpp:1: the rules include no header but the C++ standard library's: "
     "<sodium.h>"),
    ("system code includes the desktop", "system/pagefile/pagefile.cpp",
     '#include "desktop/ui/textconv.h"',
     "system/pagefile/pagefile.cpp:3: nothing but desktop/ includes desktop/: "
     "desktop/ui/textconv.h"),
    ("the settings command includes the desktop", "settingscommand/settingscommand.cpp",
     '#include "desktop/app/commandline.h"',
     "settingscommand/settingscommand.cpp:3: nothing but desktop/ includes desktop/"),
    ("the browser includes the desktop", "web/browserrun.cpp", '#include "desktop/ui/textconv.h"',
     "web/browserrun.cpp:1: nothing but desktop/ includes desktop/"),
    ("the browser includes system code", "web/browserrun.cpp",
     '#include "system/pagefile/pagefile.h"',
     "web/browserrun.cpp:1: web/ compiles the rules alone: it includes only rules/ and web/"),
    ("a system header in the secrets", "system/secrets/secrethash.cpp", "#include <unistd.h>",
     "system/secrets/secrethash.cpp:1: system/secrets/ includes only the C++ library and "
     "libsodium: <unistd.h>"),
    ("the desktop includes the browser's program", "desktop/widgets/testwindow.cpp",
     '#include "web/browserrun.h"',
     "desktop/widgets/testwindow.cpp:2: nothing includes the programs"),
    ("system code includes the settings command", "system/pagefile/pagefile.cpp",
     '#include "settingscommand/arguments.h"',
     "system/pagefile/pagefile.cpp:3: nothing includes the programs"),
    ("a window includes another", "desktop/widgets/testwindow.cpp",
     '#include "desktop/widgets/generatorwindow.h"',
     "desktop/widgets/testwindow.cpp:2: a window includes another window: "
     "desktop/widgets/generatorwindow.h"),
    ("a queued call outside the dispatcher", "desktop/widgets/testwindow.cpp",
     "QTimer::singleShot(0, this, action);",
     "desktop/widgets/testwindow.cpp:2: a queued call outside the dispatcher"),
    ("a queued call in the settings command", "settingscommand/settingscommand.cpp",
     "QMetaObject::invokeMethod(app, action, Qt::QueuedConnection);",
     "settingscommand/settingscommand.cpp:3: a queued call outside the dispatcher"),
    ("two rule folders in a cycle", "rules/bank/questionbank.cpp",
     '#include "rules/testrun/testrun.h"', "in a cycle: "),
    ("the common rules include another rule", "rules/common/cp1251.cpp",
     '#include "rules/bank/questionbank.h"', "in a cycle: "),
    ("a Qt helper includes a window", "desktop/ui/textconv.cpp",
     '#include "desktop/widgets/testwindow.h"', "in a cycle: "),
    ("a C++ file in no layer", "pagefile/pagefile.cpp", '#include "rules/common/cp1251.h"',
     "pagefile/pagefile.cpp: in no layer"),
    ("a file in no layer included", "system/pagefile/pagefile.cpp", '#include "pagefile/pagefile.h"',
     "system/pagefile/pagefile.cpp:3: an include names its file from the top, by its layer: "
     "pagefile/pagefile.h"),
]
# The folders each cycle above runs through.
CYCLES = {
    "two rule folders in a cycle": {"rules/bank", "rules/testrun"},
    "the common rules include another rule": {"rules/common", "rules/bank"},
    "a Qt helper includes a window": {"desktop/ui", "desktop/widgets"},
}


def make_tree(root, extra=None):
    """The clean tree at root, each line of extra appended to its file."""
    files = dict(CLEAN_TREE)
    for path, line in (extra or {}).items():
        files[path] = files.get(path, "") + line + "\n"
    for path, text in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text)


def write_reply(root, rules_sources):
    """root/build/debug as CMake's file API describes a build of root whose
    kervistest_rules compiles rules_sources; returns the build's folder."""
    build = root / "build" / "debug"
    reply = build / ".cmake/api/v1/reply"
    reply.mkdir(parents=True, exist_ok=True)
    (reply / "index-2025-01-01T00-00-00-0000.json").write_text(json.dumps(
        {"reply": {"client-kervistest": {"codemodel-v2": {"jsonFile": "codemodel-v2-1.json"}}}}))
    (reply / "codemodel-v2-1.json").write_text(json.dumps({
        "paths": {"source": str(root), "build": str(build)},
        "configurations": [{"name": "Debug", "targets": [
            {"name": "kervistest_system", "jsonFile": "target-kervistest_system-1.json"},
            {"name": "kervistest_rules", "jsonFile": "target-kervistest_rules-1.json"}]}]}))
    (reply / "target-kervistest_system-1.json").write_text(json.dumps(
        {"sources": [{"path": "system/pagefile/pagefile.h"}]}))
    (reply / "target-kervistest_rules-1.json").write_text(json.dumps(
        {"sources": [{"path": path} for path in rules_sources]}))
    return build


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self._work = tempfile.TemporaryDirectory()
        self.work = Path(self._work.name)

    def tearDown(self):
        self._work.cleanup()

    def tree(self, name, extra=None):
        root = self.work / name
        make_tree(root, extra)
        return root

    def test_a_clean_tree_and_its_build_pass(self):
        root = self.tree("clean")
        self.assertEqual(check_layers.check(root), [])
        self.assertEqual(check_layers.check(root, build=write_reply(root, RULES_SOURCES)), [])

    def test_each_planted_fault_is_named(self):
        for name, path, line, finding in PLANTED_FAULTS:
            with self.subTest(name):
                findings = check_layers.check(self.tree(name.replace(" ", "-"), {path: line}))
                self.assertTrue(any(finding in each for each in findings), findings)
                if name in CYCLES:
                    cycle = next(each for each in findings if "in a cycle" in each)
                    for folder in CYCLES[name]:
                        self.assertIn(folder, cycle)

    def test_the_rules_target_compiles_the_rules_alone(self):
        root = self.tree("target")
        cases = [
            ("system code in the rules' target", RULES_SOURCES + ["system/pagefile/pagefile.cpp"],
             "system/pagefile/pagefile.cpp: a source of kervistest_rules outside rules/"),
            ("a generated source outside generated/rules/",
             RULES_SOURCES[:3] + ["build/debug/generated/questionbank_data.cpp"],
             "build/debug/generated/questionbank_data.cpp: a source of kervistest_rules outside"),
            ("a rules/ file the target leaves out", RULES_SOURCES[:2],
             "rules/testrun/testrun.h: under rules/, but not a source of kervistest_rules"),
        ]
        for name, sources, finding in cases:
            with self.subTest(name):
                findings = check_layers.check(root, build=write_reply(root, sources))
                self.assertTrue(any(finding in each for each in findings), findings)

    def test_a_build_without_a_reply_fails(self):
        root = self.tree("unconfigured")
        (root / "build").mkdir()
        findings = check_layers.check(root, build=root / "build")
        self.assertTrue(any("no CMake file-API reply" in each for each in findings), findings)

    def test_the_command_exits_non_zero_with_its_findings(self):
        clean = self.tree("command-clean")
        faulty = self.tree("command-faulty", {"rules/bank/questionbank.cpp": "#include <QString>"})
        passed = subprocess.run([sys.executable, SCRIPT, clean], capture_output=True, text=True)
        failed = subprocess.run([sys.executable, SCRIPT, faulty, "rules/bank/questionbank.cpp"],
                                capture_output=True, text=True)
        self.assertEqual((passed.returncode, passed.stdout), (0, ""))
        self.assertEqual((failed.returncode, failed.stdout),
                         (1, "rules/bank/questionbank.cpp:1: the rules include no Qt: <QString>\n"))


if __name__ == "__main__":
    unittest.main()
