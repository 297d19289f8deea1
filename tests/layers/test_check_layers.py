#!/usr/bin/env python3
"""scripts/check-layers on the real tree, and on copies of it with one reach planted."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")

# (case, file, text appended to it, expected line or None for a clean tree)
PLANTED = [
    ("the engine includes a quiz header", "platform/Log.cpp",
     '#include "quiz/ScreenHome.h"\n',
     '#include "quiz/ScreenHome.h" (layer platform may not reach quiz)'),
    ("the framework includes a feature's header", "framework/UIManager.cpp",
     '#include "lessons/ClipPlayer.h"\n',
     '#include "lessons/ClipPlayer.h" (layer framework may not reach lessons)'),
    ("a feature includes a peer's header that is not its contract", "quiz/ScreenHome.cpp",
     '#include "lessons/VideoManager.h"\n',
     '#include "lessons/VideoManager.h" (layer quiz may not reach lessons; '
     'it may include lessons/ClipPlayer.h)'),
    ("a feature includes a peer's contract", "quiz/ScreenHome.cpp",
     '#include "lessons/ClipPlayer.h"\n', None),
    ("a contract is reached against the arrows", "services/RateUs.cpp",
     '#include "lessons/ClipPlayer.h"\n',
     '#include "lessons/ClipPlayer.h" (layer services may not reach lessons)'),
    ("a feature includes the headless back-end", "lessons/LevelItem.cpp",
     '#include "platform/headless/HeadlessAudioBackend.h"\n',
     '(layer lessons may not reach platform/headless)'),
    ("a feature includes the headless video back-end", "quiz/VideoTextureView.cpp",
     '#include "platform/video/HeadlessVideoBackend.h"\n',
     '(layer quiz may not reach platform/headless)'),
    ("a feature includes the desktop back-end", "drawing/PaintCanvas.cpp",
     '#include "platform/desktop/SdlWindow.h"\n',
     '(layer drawing may not reach platform/desktop)'),
    ("the services include a local simulation", "services/AdsManager.cpp",
     '#include "platform/services/local/LocalAnalytics.h"\n',
     '(layer services may not reach platform/services/local)'),
    ("lessons name a quiz view by string", "lessons/VideoManager.cpp",
     'void Planted() { UIManager::Instance()->HidePopup("PopupGallery"); }\n',
     'HidePopup("PopupGallery") names quiz/PopupGallery.h (layer lessons may not reach quiz)'),
    ("lessons name a quiz view through a constant", "lessons/PopupLevel.cpp",
     'static constexpr const char* kGallery = "PopupGallery";\n'
     'void Planted() { UIManager::Instance()->GetPopup(std::string(kGallery)); }\n',
     'GetPopup(kGallery = "PopupGallery") names quiz/PopupGallery.h '
     '(layer lessons may not reach quiz)'),
    ("a lookup broken over lines", "lessons/PopupLevel.cpp",
     'void Planted() {\n    UIManager::Instance()->ShowScreen(\n        "ScreenHome");\n}\n',
     'ShowScreen("ScreenHome") names quiz/ScreenHome.h (layer lessons may not reach quiz)'),
    ("the shell opens a services view by name", "shell/GlyphieMain.cpp",
     'void Planted() { UIManager::Instance()->ShowPopup("RateUs"); }\n',
     'ShowPopup("RateUs") names services/RateUs.h (layer shell may not reach services; '
     'it may include services/AdRequests.h)'),
    ("a lookup of a name that is no class", "lessons/VideoManager.cpp",
     'int Planted() { return Engine::Current()->store().GetInt("PopupGalleryCount"); }\n', None),
    ("reaches in comments", "lessons/VideoManager.cpp",
     '// #include "quiz/ScreenHome.h"\n/* UI()->ShowPopup("PopupGallery"); */\n', None),
    ("the test side reaches everything", "tests/unit/lessons/HandlesTest.cpp",
     '#include "quiz/PopupGallery.h"\n#include "platform/desktop/SdlWindow.h"\n', None),
]


def copy_sources(dest):
    for top in sorted(os.listdir(ROOT)):
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(
                os.path.join(ROOT, top)):
            continue
        for base, dirs, names in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in names:
                if name.endswith(SOURCE):
                    src = os.path.join(base, name)
                    out = os.path.join(dest, os.path.relpath(src, ROOT))
                    os.makedirs(os.path.dirname(out), exist_ok=True)
                    shutil.copyfile(src, out)
    os.makedirs(os.path.join(dest, "scripts"), exist_ok=True)
    shutil.copyfile(os.path.join(ROOT, "scripts", "layers.txt"),
                    os.path.join(dest, "scripts", "layers.txt"))


def run(root):
    p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="check-layers-")
        cls.clean = os.path.join(cls.tmp, "clean")
        copy_sources(cls.clean)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_real_tree_passes_with_one_line(self):
        code, out = run(ROOT)
        self.assertEqual(code, 0, "\n".join(out))
        self.assertEqual(len(out), 1)
        self.assertIn("keep to scripts/layers.txt", out[0])

    def test_planted_reaches(self):
        for case, path, text, expected in PLANTED:
            with self.subTest(case):
                root = os.path.join(self.tmp, "planted")
                shutil.rmtree(root, ignore_errors=True)
                shutil.copytree(self.clean, root)
                target = os.path.join(root, path)
                with open(target, encoding="utf-8") as f:
                    before = f.read()
                line = before.count("\n") + 1
                with open(target, "a", encoding="utf-8") as f:
                    f.write(text)
                code, out = run(root)
                if expected is None:
                    self.assertEqual(code, 0, "\n".join(out))
                    continue
                self.assertEqual(code, 1, "\n".join(out))
                self.assertEqual(len(out), 1, "\n".join(out))
                self.assertTrue(out[0].startswith(f"{path}:"), out[0])
                self.assertIn(expected, out[0])
                # The line named is where the planted text begins (or the next planted line).
                number = int(out[0].split(":")[1])
                self.assertIn(number, (line, line + 1), out[0])

    def test_matrix_with_an_upward_arrow_is_refused(self):
        root = os.path.join(self.tmp, "cycle")
        shutil.rmtree(root, ignore_errors=True)
        shutil.copytree(self.clean, root)
        matrix = os.path.join(root, "scripts", "layers.txt")
        with open(matrix, encoding="utf-8") as f:
            text = f.read()
        with open(matrix, "w", encoding="utf-8") as f:
            f.write(text.replace("\nframework: platform\n", "\nframework: platform quiz\n"))
        p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                           text=True)
        self.assertEqual(p.returncode, 2, p.stdout + p.stderr)
        self.assertIn("reaches itself through others", p.stderr)


if __name__ == "__main__":
    unittest.main()
