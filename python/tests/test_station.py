"""The Python client against the real service program on its simulated device."""

import json
import os
import random
import shutil
import subprocess
import time

import pytest

import qcx
from qcx import Station

KP = "Operation.Current Controller Settings.Kp"
OUTPUT_ENABLE = "Operation.Input Source Selection.Output Enable"


@pytest.fixture
def kp_restored(qcx_station):
    """Kp as the device had it, written back after the test."""
    before = qcx_station.get_setting(KP)
    yield before
    qcx_station.set(KP, before)
    qcx_station.write_config()
    qcx_station.wait_idle(60)


def test_the_station_loop_one_request_per_step(qcx_station, kp_restored, tmp_path):
    golden = tmp_path / "golden.ini"
    qcx_station.export_config(golden)
    assert qcx_station.compare_config(golden).differences == []

    assert qcx_station.is_connected()
    assert float(qcx_station.get("Monitor.Power Supplies and Temperature.Driver Input Voltage")) > 0
    new = 40 if float(kp_restored) != 40 else 30
    qcx_station.set(KP, new)
    assert float(qcx_station.get_setting(KP)) == float(kp_restored), "not written yet"
    qcx_station.write_config()
    qcx_station.wait_idle(60)
    assert float(qcx_station.get_setting(KP)) == new

    comparison = qcx_station.compare_config(golden)
    assert [(d.key, float(d.device), float(d.file)) for d in comparison.differences] == [
        ("label_PAR_QCX_PID_KP", new, float(kp_restored))
    ]
    assert comparison.entries > 100
    assert not comparison


def test_a_batch_answers_each_command_in_one_request(qcx_station, kp_restored, tmp_path):
    exported = tmp_path / "after.ini"
    with qcx_station.batch() as batch:
        connected = batch.is_connected()
        batch.set(KP, 12.5)
        batch.write_config()
        batch.wait_idle(60)
        kp = batch.get_setting(KP)
        batch.export_config(exported)
        comparison = batch.compare_config(exported)
        flash = batch.is_flash_ready()
        with pytest.raises(RuntimeError):
            kp.value  # the batch has not run yet
    assert connected.value is True
    assert float(kp.value) == 12.5
    assert "label_PAR_QCX_PID_KP=12.5" in exported.read_text()
    assert comparison.value.differences == []
    assert flash.value in (True, False)


def test_a_batch_raises_its_first_failure_and_keeps_every_answer(qcx_station, tmp_path):
    with pytest.raises(qcx.FileError):
        with qcx_station.batch() as batch:
            before = batch.is_connected()
            missing = batch.compare_config(tmp_path / "none.ini")
            refused = batch.set(KP, 5000)
            after = batch.get_setting(KP)
    assert before.value is True
    assert isinstance(missing.error, qcx.FileError)
    assert isinstance(refused.error, qcx.OutOfRange)
    assert float(after.value) >= 0


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda s: s.set(KP, 5000), qcx.OutOfRange),
        (lambda s: s.set(KP, "2,5"), qcx.OutOfRange),
        (lambda s: s.set(OUTPUT_ENABLE, "no such item"), qcx.NotAvailable),
        (lambda s: s.get("No.Such.Name"), qcx.NotSupported),
        (lambda s: s.get_setting("ZR.Sink Temperature Measurement.ResetFilter Start"),
         qcx.NotSupported),
        (lambda s: s.import_config("/nonexistent/qcx.ini"), qcx.FileError),
        (lambda s: s.compare_config("/nonexistent/qcx.ini"), qcx.FileError),
        (lambda s: s.export_config("/nonexistent/folder/qcx.ini"), qcx.FileError),
    ],
)
def test_error_replies_raise_typed_exceptions(qcx_station, call, error):
    with pytest.raises(error):
        call(qcx_station)
    assert qcx_station.is_connected(), "the connection stays usable after an error"


def test_what_cannot_be_sent_is_refused_before_sending(qcx_station):
    for value in ("1<Write Config", "1|2", "1\r"):
        with pytest.raises(ValueError):
            qcx_station.set(KP, value)
    with pytest.raises(TypeError):
        qcx_station.set(KP, True)


def test_connecting_gives_up_at_the_timeout():
    with Station("127.0.0.1", 1, timeout=0.5) as station:
        with pytest.raises(qcx.ConnectionFailed):
            station.is_connected()


def _intel_hex(image: bytes) -> str:
    lines = []
    for offset in range(0, len(image), 16):
        chunk = image[offset : offset + 16]
        record = bytes([len(chunk), offset >> 8 & 0xFF, offset & 0xFF, 0]) + chunk
        lines.append(":" + (record + bytes([-sum(record) & 0xFF])).hex().upper())
    lines.append(":00000001FF")
    return "\n".join(lines) + "\n"


def test_a_firmware_update_reports_its_progress(qcx_station, tmp_path):
    missing = tmp_path / "missing.hex"
    with pytest.raises(qcx.FirmwareUpdateError):
        qcx_station.update_firmware(missing, poll=0.05)

    firmware = tmp_path / "firmware.hex"
    firmware.write_text(_intel_hex(random.Random(7).randbytes(4096)))
    seen = []
    qcx_station.update_firmware(firmware, progress=seen.append, poll=0.05)
    assert seen[-1] == 100
    assert seen == sorted(seen)
    # The device restarts into its new firmware: connected again within a while.
    deadline = time.monotonic() + 60
    while not qcx_station.is_connected() and time.monotonic() < deadline:
        time.sleep(0.1)
    assert qcx_station.is_connected()


@pytest.mark.skipif(
    shutil.which(os.environ.get("QCX_REMOTE", "qcx-remote")) is None, reason="no qcx-remote"
)
def test_qcx_remote_json_parses(qcx_service):
    program = shutil.which(os.environ.get("QCX_REMOTE", "qcx-remote"))
    done = subprocess.run(
        [program, "--port", str(qcx_service.port), "--json", "Is Connected",
         "Get Setting|" + KP, "Get Parameter|No.Such.Name"],
        capture_output=True, text=True, timeout=60,
    )
    assert done.returncode == 1, done.stderr
    result = json.loads(done.stdout)
    assert result["commands"][0] == "Is Connected"
    assert [r["error"] for r in result["replies"]] == [False, False, True]
    assert result["status"] == 1
    assert result["seconds"] >= 0
