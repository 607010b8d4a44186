"""pytest fixtures that run the service program on its simulated device.

``qcx_service`` starts ``qcx-service --headless --simulate`` with its remote interface on a
free loopback port, once per test session, and stops it at the end; ``qcx_station`` gives each
test a connected :class:`qcx.Station`. The program is ``--qcx-service PATH``, else
``$QCX_SERVICE``, else ``qcx-service`` on the PATH.
"""

from __future__ import annotations

import os
import shutil
import signal
import socket
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Iterator, List

import pytest

from qcx import ConnectionFailed, Station


def pytest_addoption(parser) -> None:
    parser.addoption(
        "--qcx-service",
        default=None,
        help="the qcx-service program the qcx fixtures start (default: $QCX_SERVICE, "
        "else qcx-service on the PATH)",
    )


def _free_port() -> int:
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@dataclass
class RunningService:
    """A service program the fixture started."""

    host: str
    port: int
    process: subprocess.Popen
    log: Path  # its standard output and error

    def station(self, timeout: float = 20.0) -> Station:
        return Station(self.host, self.port, timeout)

    def output(self) -> str:
        return self.log.read_text(errors="replace")


def start_service(program: str, folder: Path, extra: List[str] = (), timeout: float = 60):
    """Starts the program on its simulated device in `folder` (its state and settings go
    there too) and returns once its device is connected and its remote interface answers."""
    folder.mkdir(parents=True, exist_ok=True)
    port = _free_port()
    log = folder / "qcx-service.log"
    env = dict(os.environ, HOME=str(folder), XDG_STATE_HOME=str(folder / "state"),
               XDG_CONFIG_HOME=str(folder / "config"))
    with open(log, "wb") as out:
        process = subprocess.Popen(
            [program, "--headless", "--simulate", "/SeSoTCP_Interface", str(port), *extra],
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, cwd=folder, env=env,
        )
    service = RunningService("127.0.0.1", port, process, log)
    deadline = time.monotonic() + timeout
    try:
        with service.station(timeout=timeout) as station:
            while not station.is_connected():
                if process.poll() is not None or time.monotonic() > deadline:
                    raise ConnectionFailed("no connected device")
                time.sleep(0.05)
    except ConnectionFailed as error:
        stop_service(service)
        raise RuntimeError(
            f"{program} did not come up on port {port}: {error}\n{service.output()}"
        ) from error
    return service


def stop_service(service: RunningService) -> None:
    if service.process.poll() is None:
        service.process.send_signal(signal.SIGTERM)
        try:
            service.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            service.process.kill()
            service.process.wait()


def _program(config) -> str:
    program = config.getoption("--qcx-service") or os.environ.get("QCX_SERVICE") or "qcx-service"
    found = shutil.which(program)
    if found is None:
        pytest.fail(f"the service program {program!r} was not found", pytrace=False)
    return os.path.abspath(found)


@pytest.fixture(scope="session")
def qcx_service(request, tmp_path_factory) -> Iterator[RunningService]:
    """The service program on its simulated device, shared by the session's tests."""
    service = start_service(_program(request.config), tmp_path_factory.mktemp("qcx-service"))
    try:
        yield service
    finally:
        stop_service(service)


@pytest.fixture
def qcx_station(qcx_service) -> Iterator[Station]:
    """A Station connected to the session's service program."""
    with qcx_service.station() as station:
        yield station
