#!/usr/bin/env python3
"""The page of `smmain serve` in a headless Chromium, as a person uses it: select the lot
number, change its text and save; drag the barcode; type a width the element refuses; change
the file on disk and see the page load it; save over a newer file only when asked.

Usage: serve_page_test.py SMMAIN LABEL.json [--screenshot OUT.png]
With --screenshot it only opens the page with the barcode selected and saves a picture.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

SMMAIN = ""
EXAMPLE = ""
LOT, GTIN = 3, 5
TWIPS_PER_MM = 1440 / 25.4


def browser(folder):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1500,900",
                 "--force-device-scale-factor=1", "--user-data-dir=" + str(folder)):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Server:
    """smmain serve on a copy of the label, on a free port it picks itself."""

    def __init__(self, folder, port=0):
        self.label = pathlib.Path(folder) / "food-label.json"
        if not self.label.exists():
            shutil.copyfile(EXAMPLE, self.label)
        env = dict(os.environ, BWCTRLS_REGISTRY=str(pathlib.Path(folder) / "registry"),
                   BWCTRLS_PRINTERS=str(pathlib.Path(folder) / "printers.json"))
        self.errors = pathlib.Path(folder) / "serve.err"
        with open(self.errors, "w") as errors:
            self.process = subprocess.Popen([SMMAIN, "serve", self.label.name, "--port", str(port)],
                                            stdout=subprocess.PIPE, stderr=errors, text=True,
                                            env=env, cwd=folder)
        line = self.process.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:\d+/", line)
        if not found:
            self.stop()
            raise RuntimeError("smmain serve did not start: " + line + self.errors.read_text())
        self.url = found.group(0)
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        return self.process.returncode

    def on_disk(self):
        return json.loads(self.label.read_text())


def replace_file(path, text):
    """As editors save: a new file renamed over the old one."""
    new = str(path) + ".new"
    with open(new, "w") as f:
        f.write(text)
    os.replace(new, path)


class BrowserTest(unittest.TestCase):
    """One headless Chromium for the tests of a class."""

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="bw-chromium-")
        cls.driver = browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)


class ServePageTest(BrowserTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="bw-serve-")
        self.server = Server(self.folder)
        self.original = self.server.label.read_text()
        self.driver.get(self.server.url)
        self.wait = WebDriverWait(self.driver, 30)
        self.box("LotNumber")

    def tearDown(self):
        stopped = self.server.stop()
        errors = self.server.errors.read_text()
        shutil.rmtree(self.folder, ignore_errors=True)
        # SIGTERM ends the server cleanly, as Ctrl+C does.
        self.assertEqual(stopped, 0, errors)

    def box(self, name):
        return self.wait.until(expected_conditions.presence_of_element_located(
            (By.ID, "box-" + name)))

    def select(self, name):
        self.box(name).click()
        self.wait.until(lambda d: name + " (" in d.find_element(By.ID, "element-title").text)

    def field(self, prop):
        return self.wait.until(expected_conditions.element_to_be_clickable(
            (By.ID, "property-" + prop)))

    def type_into(self, prop, text):
        field = self.field(prop)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.ENTER)

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def picture(self):
        self.wait.until(lambda d: d.execute_script(
            "const i = document.getElementById('preview'); return i.complete && i.naturalWidth > 0"))
        return self.driver.find_element(By.ID, "preview").screenshot_as_png

    def save(self):
        self.driver.find_element(By.ID, "save").click()
        self.wait.until(lambda d: self.status() == "Saved")

    def test_changing_the_lot_number_redraws_and_saves_it(self):
        self.select("LotNumber")
        self.assertEqual(self.field("Text").get_attribute("value"), "Lot [+]0041")
        before = self.picture()
        self.type_into("Text", "Lot [+]0777")
        self.wait.until(lambda d: self.status() == "Unsaved changes")
        self.wait.until(lambda d: self.picture() != before)
        self.assertEqual(self.server.label.read_text(), self.original)
        self.save()
        self.assertEqual(self.server.on_disk()["controls"][LOT]["set"]["Text"], "Lot [+]0777")

    def test_dragging_the_barcode_5_mm_moves_it(self):
        self.driver.find_element(By.ID, "snap").click()  # exactly where it is dropped
        box = self.box("Gtin")
        zoom = float(self.driver.find_element(By.ID, "zoom").get_attribute("value"))
        pixels = round(5 * 96 * zoom / 25.4)
        ActionChains(self.driver).move_to_element(box).click_and_hold().move_by_offset(
            pixels // 2, 0).move_by_offset(pixels - pixels // 2, 0).release().perform()
        self.wait.until(lambda d: self.status() == "Unsaved changes")
        self.save()
        moved = self.server.on_disk()["controls"][GTIN]["properties"]["PLeft"] - 3498
        self.assertIn(moved, (283, 284))

    def test_an_arc_of_wide_is_refused_with_the_elements_words(self):
        self.select("LotNumber")
        self.type_into("MaxArc", "wide")
        error = self.wait.until(lambda d: d.find_element(
            By.CSS_SELECTOR, 'tr[data-property="MaxArc"] .error'))
        self.wait.until(lambda d: error.is_displayed() and error.text)
        self.assertEqual(self.field("MaxArc").get_attribute("aria-invalid"), "true")
        self.assertEqual(self.status(), "Saved")
        self.driver.find_element(By.ID, "save").click()
        time.sleep(0.5)
        self.assertEqual(self.server.label.read_text(), self.original)

    def test_a_top_that_is_not_a_number_is_refused_and_moves_nothing(self):
        self.select("LotNumber")
        left = self.box("LotNumber").value_of_css_property("left")
        top_field = self.driver.find_element(By.ID, "place-top")
        top = top_field.get_attribute("value")
        for typed in ("", "abc"):
            top_field.send_keys(Keys.CONTROL, "a")
            top_field.send_keys(Keys.DELETE)
            top_field.send_keys(typed, Keys.ENTER)
            error = self.driver.find_element(By.ID, "place-error")
            self.wait.until(lambda d: error.is_displayed() and "Top takes a number" in error.text)
            self.assertEqual(top_field.get_attribute("aria-invalid"), "true")
            self.assertEqual(self.status(), "Saved")
            self.assertEqual(self.box("LotNumber").value_of_css_property("left"), left)
            error_hidden = self.driver.execute_script(
                "return document.getElementById('place-error').hidden")
            self.assertFalse(error_hidden)
        state = json.loads(self.driver.execute_script(
            "const token = document.querySelector('meta[name=\"session-token\"]').content;"
            "return fetch('/api/label', {headers: {'X-Session-Token': token}})"
            ".then(r => r.text())"))
        self.assertAlmostEqual(state["elements"][LOT]["top"] / TWIPS_PER_MM, float(top), delta=0.1)
        self.assertEqual(self.server.label.read_text(), self.original)

    def test_an_element_from_the_palette_is_edited_nudged_and_undone(self):
        self.wait.until(expected_conditions.element_to_be_clickable(
            (By.ID, "add-EANCode"))).click()
        self.box("EANCode1")
        self.wait.until(lambda d: "EANCode1 (" in d.find_element(By.ID, "element-title").text)
        self.type_into("Text", "4006381333931")
        self.wait.until(lambda d: self.status() == "Unsaved changes")
        # Shift+Right moves it 1 mm; the position reads in the unit chosen.
        left = float(self.driver.find_element(By.ID, "place-left").get_attribute("value"))
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.SHIFT, Keys.ARROW_RIGHT)
        self.wait.until(lambda d: abs(float(d.find_element(
            By.ID, "place-left").get_attribute("value")) - (left + 1)) < 0.05)
        Select(self.driver.find_element(By.ID, "units")).select_by_value("in")
        self.wait.until(lambda d: abs(float(d.find_element(
            By.ID, "place-left").get_attribute("value")) - (left + 1) / 25.4) < 0.002)
        self.save()
        added = self.server.on_disk()["controls"][-1]
        self.assertEqual(added["properties"]["code"], "4006381333931")
        self.assertNotIn("set", added)
        # Undone back past the save: the element goes, and a save takes it off the file.
        for _ in range(3):
            self.driver.find_element(By.ID, "undo").click()
            time.sleep(0.3)
        self.wait.until(lambda d: not d.find_elements(By.ID, "box-EANCode1"))
        self.save()
        self.assertEqual(len(self.server.on_disk()["controls"]), len(json.loads(self.original)["controls"]))

    def test_properties_read_as_names_colours_and_lengths(self):
        self.select("LotNumber")
        justification = self.field("Justification")
        self.assertEqual(justification.tag_name, "select")
        self.assertEqual(justification.find_element(
            By.CSS_SELECTOR, "option:checked").text, "JRight")
        self.assertEqual(self.field("TextColor").get_attribute("type"), "color")
        self.assertEqual(self.field("TextColor").get_attribute("value"), "#000000")
        self.assertEqual(self.field("Font").tag_name, "select")
        self.assertEqual(self.driver.find_elements(By.ID, "property-designmode"), [])
        self.assertEqual(self.driver.find_elements(By.ID, "property-CurrentPrinterHdc"), [])
        Select(justification).select_by_visible_text("JJustified")
        self.wait.until(lambda d: self.status() == "Unsaved changes")
        self.save()
        self.assertEqual(self.server.on_disk()["controls"][LOT]["properties"]["justification"], 3)

    def test_a_nutrition_table_takes_its_values_from_the_form(self):
        self.wait.until(expected_conditions.element_to_be_clickable(
            (By.ID, "add-NutriBox"))).click()
        self.box("NutriBox1")
        values = {"fat": "16.2", "saturates": "3.1", "carbohydrate": "61.5", "sugars": "18.4",
                  "fibre": "7.6", "protein": "9.8", "salt": "0.25"}
        before = self.picture()
        for key, value in values.items():
            field = self.wait.until(expected_conditions.element_to_be_clickable(
                (By.ID, "nutrient-" + key)))
            field.send_keys(value, Keys.TAB)
            time.sleep(0.2)
        self.wait.until(lambda d: self.picture() != before)
        # Sugars over the carbohydrate: the panel's words, and the label as it was.
        sugars = self.driver.find_element(By.ID, "nutrient-sugars")
        sugars.send_keys(Keys.CONTROL, "a")
        sugars.send_keys("70", Keys.TAB)
        error = self.driver.find_element(By.ID, "nutrients-error")
        self.wait.until(lambda d: error.is_displayed() and "sugars" in error.text)
        self.save()
        call = self.server.on_disk()["controls"][-1]["calls"][0]
        self.assertEqual(json.loads(call["args"][0])["sugars"], 18.4)

    def test_after_a_restart_the_page_says_it_must_be_reloaded(self):
        port = self.server.port
        self.assertEqual(self.server.stop(), 0, self.server.errors.read_text())
        self.server = Server(self.folder, port)
        banner = self.driver.find_element(By.ID, "banner-text")
        try:
            self.wait.until(lambda d: "reload the page" in banner.text)
        except Exception:
            self.fail("the banner says: " + repr(banner.text) + ", the status: " + self.status())
        self.assertIn("restarted", banner.text)
        self.assertEqual(self.status(), "Reload the page")

    def test_a_change_on_disk_is_loaded_into_the_page(self):
        box = self.box("LotNumber")
        edited = json.loads(self.original)
        edited["controls"][LOT]["properties"]["PLeft"] = 1000
        replace_file(self.server.label, json.dumps(edited, indent=2))
        zoom = float(self.driver.find_element(By.ID, "zoom").get_attribute("value"))
        expected = 1000 / 1440 * 96 * zoom
        self.wait.until(lambda d: abs(float(
            self.box("LotNumber").value_of_css_property("left")[:-2]) - expected) < 1)
        self.assertEqual(self.status(), "Saved")

    def test_a_save_over_a_newer_file_asks_first(self):
        self.select("LotNumber")
        self.type_into("Text", "Lot 1")
        self.wait.until(lambda d: self.status() == "Unsaved changes")
        theirs = json.loads(self.original)
        theirs["controls"][LOT]["set"]["Text"] = "Lot [+]0900"
        theirs_text = json.dumps(theirs, indent=2)
        replace_file(self.server.label, theirs_text)
        self.wait.until(lambda d: d.find_element(By.ID, "banner").is_displayed())
        self.driver.find_element(By.ID, "save").click()
        self.wait.until(expected_conditions.alert_is_present()).dismiss()
        self.assertEqual(self.server.label.read_text(), theirs_text)
        self.driver.find_element(By.ID, "save").click()
        self.wait.until(expected_conditions.alert_is_present()).accept()
        self.wait.until(lambda d: self.status() == "Saved")
        self.assertEqual(self.server.on_disk()["controls"][LOT]["properties"]["text"], "Lot 1")


class DesignFromEmptyTest(BrowserTest):
    """The example food label made from an empty file through the page alone."""

    # The label's size before the pitches: a pitch smaller than the label is refused.
    PAGE = [("labelWidth", "99.1"), ("labelHeight", "38.1"), ("hPitch", "101.6"),
            ("vPitch", "38.1"), ("across", "2"), ("down", "7"), ("firstTop", "15.1"),
            ("firstLeft", "4.6")]

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="bw-design-")
        (pathlib.Path(self.folder) / "food-label.json").write_text("")
        self.server = Server(self.folder)
        self.wait = WebDriverWait(self.driver, 30)
        self.driver.get(self.server.url)

    def tearDown(self):
        self.assertEqual(self.server.stop(), 0, self.server.errors.read_text())
        shutil.rmtree(self.folder, ignore_errors=True)

    def find(self, element_id):
        return self.wait.until(expected_conditions.element_to_be_clickable((By.ID, element_id)))

    def type(self, element_id, text):
        field = self.find(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text, Keys.TAB)
        self.settle()

    def settle(self):
        """Waits until the page has the server's answer to the last change, and has shown it."""
        time.sleep(0.1)
        self.wait.until(lambda d: d.execute_script(
            "return document.body.dataset.busy !== 'true'"))
        time.sleep(0.1)

    def choose(self, element_id, text):
        Select(self.find(element_id)).select_by_visible_text(text)
        self.settle()

    def tick(self, element_id, on):
        box = self.find(element_id)
        if box.is_selected() != on:
            box.click()
            self.settle()

    def make(self, control):
        names_before = {e.get_attribute("id") for e in self.driver.find_elements(By.CSS_SELECTOR, ".box")}
        self.find("add-" + control["class"]).click()
        self.wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, ".box")) > len(names_before))
        self.type("element-name", control["name"])
        self.wait.until(lambda d: d.find_elements(By.ID, "box-" + control["name"]))
        p = control["properties"]
        for field, key in (("place-left", "PLeft"), ("place-top", "PTop"),
                           ("place-width", "PWidth"), ("place-height", "PHeight")):
            self.type(field, "%.2f" % (p[key] / TWIPS_PER_MM))
        if control["class"] == "EANCode":
            self.type("property-Text", p["code"])
            return
        self.type("property-Text", control.get("set", {}).get("Text", p["text"]))
        font = p["Font"]
        self.choose("property-Font", font["Name"])
        size = self.driver.find_element(By.CSS_SELECTOR, 'tr[data-property="Font"] .font-size')
        size.send_keys(Keys.CONTROL, "a")
        size.send_keys(str(font["Size"]), Keys.TAB)
        self.settle()
        bold = self.driver.find_element(By.CSS_SELECTOR, 'tr[data-property="Font"] input[type=checkbox]')
        if bold.is_selected() != font["Bold"]:
            bold.click()
            self.settle()
        for key in ("FontMinimum", "FontMaximum"):
            if key in p:
                self.type("property-" + key, str(p[key] // 20))  # twips in the file, points here
        if p.get("SingleLine"):
            self.tick("property-SingleLine", True)
        if p.get("EmphasiseAllergens"):
            self.tick("property-EmphasiseAllergens", True)
        names = {"BorderStyle": ["bsNone", "bsSingleline"],
                 "justification": ["JLeft", "JRight", "JCentred", "JJustified"],
                 "LineSpacing": ["LTop", "LBottom", "LCentred", "LJustified"]}
        for key, values in names.items():
            if key in p:
                field = "property-Justification" if key == "justification" else "property-" + key
                self.choose(field, values[p[key]])

    def test_the_food_label_is_made_from_an_empty_file_through_the_page(self):
        example = json.loads(pathlib.Path(EXAMPLE).read_text())
        self.find("view-sheet").click()
        for key, value in self.PAGE:
            self.type("page-" + key, value)
        self.find("view-label").click()
        for control in example["controls"]:
            self.make(control)
        self.find("save").click()
        self.wait.until(lambda d: d.find_element(By.ID, "status").text == "Saved")

        made = self.server.on_disk()
        for key, value in self.PAGE:
            self.assertEqual(made["page"][key], float(value), made["page"])
        for want, got in zip(example["controls"], made["controls"], strict=True):
            self.assertEqual((got["name"], got["class"]), (want["name"], want["class"]))
            self.assertEqual(got.get("set"), want.get("set"), want["name"])
            for key, value in want["properties"].items():
                if key in ("PLeft", "PTop", "PWidth", "PHeight"):
                    self.assertLessEqual(abs(got["properties"][key] - value), 1, (want["name"], key))
                elif key == "Font":
                    # A text saves its font at the size it was fitted to: the fitting's start.
                    font = dict(got["properties"][key], Size=value["Size"])
                    self.assertEqual(font, value, want["name"])
                else:
                    self.assertEqual(got["properties"].get(key), value, (want["name"], key))
            # Beyond the example's keys, only what a drawing leaves: the fitted height, and the
            # font a barcode fitted its digits with.
            self.assertLessEqual(set(got["properties"]) - set(want["properties"]),
                                 {"TextHeight", "Font"}, want["name"])

        # Printed, the two differ in under 0.5 % of their pixels at 150 dpi.
        pages = []
        for name, label in (("example", EXAMPLE), ("made", str(self.server.label))):
            pdf = pathlib.Path(self.folder) / (name + ".pdf")
            env = dict(os.environ, BWCTRLS_REGISTRY=str(pathlib.Path(self.folder) / "registry"))
            copy = pathlib.Path(self.folder) / (name + ".json")
            shutil.copyfile(label, copy)
            run = subprocess.run([SMMAIN, "print", str(copy), "-o", str(pdf), "--quiet",
                                  "--date", "2026-06-01"], env=env, capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, name + ": " + run.stderr)
            subprocess.run(["pdftoppm", "-r", "150", "-gray", "-singlefile", str(pdf),
                            str(pdf.with_suffix(""))], check=True)
            pages.append(pdf.with_suffix(".pgm").read_bytes())
        self.assertEqual(len(pages[0]), len(pages[1]))
        differing = sum(1 for a, b in zip(pages[0], pages[1]) if abs(a - b) > 64)
        self.assertLess(differing / len(pages[0]), 0.005, differing)

        # An EU nutrition table from the form (the example's small label has none).
        self.find("add-NutriBox").click()
        self.wait.until(lambda d: d.find_elements(By.ID, "box-NutriBox1"))
        self.choose("property-Layout", "EU1169")
        values = {"fat": "16.2", "saturates": "3.1", "carbohydrate": "61.5", "sugars": "18.4",
                  "fibre": "7.6", "protein": "9.8", "salt": "0.25"}
        for key, value in values.items():
            self.type("nutrient-" + key, value)
        self.find("save").click()
        self.wait.until(lambda d: d.find_element(By.ID, "status").text == "Saved")
        table = self.server.on_disk()["controls"][-1]
        self.assertEqual(table["properties"]["Layout"], 2)
        self.assertEqual(json.loads(table["calls"][0]["args"][0]),
                         {k: float(v) for k, v in values.items()})


def screenshot(out):
    profile = tempfile.mkdtemp(prefix="bw-chromium-")
    folder = tempfile.mkdtemp(prefix="bw-serve-")
    driver = browser(profile)
    server = Server(folder)
    try:
        driver.set_window_size(1500, 760)
        driver.get(server.url)
        wait = WebDriverWait(driver, 30)
        wait.until(expected_conditions.presence_of_element_located((By.ID, "box-LotNumber")))
        # The barcode, with what smmain check finds beside it.
        driver.find_element(By.ID, "box-Gtin").click()
        wait.until(expected_conditions.presence_of_element_located((By.ID, "property-Text")))
        wait.until(lambda d: d.execute_script(
            "const i = document.getElementById('preview'); return i.complete && i.naturalWidth > 0"))
        time.sleep(0.3)
        driver.save_screenshot(out)
        if os.environ.get("BW_SHEET_SCREENSHOT"):
            driver.find_element(By.ID, "view-sheet").click()
            time.sleep(1)
            driver.save_screenshot(os.environ["BW_SHEET_SCREENSHOT"])
    finally:
        server.stop()
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    SMMAIN, EXAMPLE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if len(sys.argv) > 4 and sys.argv[3] == "--screenshot":
        screenshot(sys.argv[4])
    else:
        unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])  # then the tests to run, if any
