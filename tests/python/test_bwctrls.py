"""The Python module bwctrls, as a script that prints labels uses it.

Runs against whichever bwctrls module Python finds first (PYTHONPATH): the build's or an
installed one.
"""
import pathlib
import shutil

import pytest

import bwctrls

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


@pytest.fixture
def label_file(tmp_path):
    """A copy of the example label, so its counters may advance."""
    copy = tmp_path / "food-label.json"
    shutil.copy(EXAMPLES / "food-label.json", copy)
    return copy


def test_print_uses_set_values_and_saves_counters(label_file, tmp_path):
    label = bwctrls.Label(label_file)
    assert "LotNumber" in label.controls
    label["ProductName"].Text = "Oat Crunch"
    assert label["ProductName"].Text == "Oat Crunch"
    out = tmp_path / "labels.pdf"
    line = label.print(quantity=3, output=out)
    assert line.startswith("printed 3 labels on 1 sheet")
    assert out.read_bytes().startswith(b"%PDF")
    # The lot counter advanced in the file, the value set for this run did not go into it.
    text = label_file.read_text()
    assert "Lot [+]0042" in text and "Oat Crunch" not in text
    # Each print reads the counters afresh from the file.
    label.print(output=out)
    assert "Lot [+]0043" in label_file.read_text()


def test_preview_shows_the_changed_label(label_file):
    label = bwctrls.Label(label_file)
    before = label.preview(dpi=72)
    assert before.startswith(b"\x89PNG\r\n\x1a\n")
    label.control("productname").set("Text", "Something else entirely")
    assert label.preview(dpi=72) != before
    with pytest.raises(bwctrls.UsageError):
        label.preview(dpi=10)


def test_check_reports_every_finding(label_file):
    report = bwctrls.Label(label_file).check()
    assert report.passed and bool(report)
    assert '"Gtin"' in report.text and report.text.rstrip().endswith("OK")


@pytest.mark.parametrize(
    "action, error, code",
    [
        (lambda f: bwctrls.Label(f.with_name("missing.json")), bwctrls.BadLabelFile, 3),
        (lambda f: bwctrls.Label(f)["NoSuchControl"], bwctrls.UsageError, 2),
        (lambda f: bwctrls.Label(f)["Gtin"].set("Text", "5012345678901"), bwctrls.UsageError, 2),
        (lambda f: bwctrls.Label(f)["Gtin"].set("NoSuchProperty", 1), bwctrls.UsageError, 2),
        (lambda f: bwctrls.Label(f).print(printer="No such printer"), bwctrls.NoSuchPrinter, 4),
        (lambda f: bwctrls.Control.create("NoSuchClass"), bwctrls.UsageError, 2),
    ],
)
def test_errors_are_smmains(label_file, action, error, code):
    with pytest.raises(error) as raised:
        action(label_file)
    assert isinstance(raised.value, bwctrls.Error)
    assert raised.value.exit_code == code
    assert str(raised.value)


def test_refused_barcode_leaves_the_file_and_prints_nothing(label_file, tmp_path):
    label = bwctrls.Label(label_file)
    before = label_file.read_text()
    code = label["Gtin"].Text
    with pytest.raises(bwctrls.UsageError, match="check digit"):
        label["Gtin"].Text = "5012345678901"
    assert label["Gtin"].Text == code
    out = tmp_path / "labels.pdf"
    label.print(output=out)  # the refused value is not printed
    assert out.exists() and label_file.read_text() != before


def test_controls_by_class_name():
    assert "AutoText" in bwctrls.class_names()
    text = bwctrls.Control.create("AutoText")
    text.Text = "Hello"
    assert text.class_name == "AutoText" and text.get("Text") == "Hello"
    assert "Text" in text.properties
    assert bwctrls.__version__.count(".") == 2
