"""Client of the QCX-720x service program's remote interface, for test-station scripts.

A request is ">" followed by commands joined by "<" and a CR; the reply is ">" followed by the
answers joined by "<" and CR LF. Several commands sent in one request cost one exchange with
the service instead of one each, so a :class:`Batch` is much faster than single calls.

    from qcx import Station

    with Station("127.0.0.1", 4711) as station:
        station.set("Operation.Current Controller Settings.Kp", 2.5)
        station.write_config()
        station.wait_idle(30)
        print(station.get_setting("Operation.Current Controller Settings.Kp"))
"""

from __future__ import annotations

import math
import socket
import time
from dataclasses import dataclass
from typing import Callable, List, Optional, Sequence

__all__ = [
    "Station",
    "Batch",
    "Reply",
    "Comparison",
    "Difference",
    "FirmwareStatus",
    "QcxError",
    "ConnectionFailed",
    "ComError",
    "OutOfRange",
    "NotAvailable",
    "NotSupported",
    "FileError",
    "WaitTimeout",
    "NotCarriedOut",
    "WrongVersion",
    "FirmwareUpdateError",
    "CommandError",
]


class QcxError(Exception):
    """An answer of the service that reports a failure, or no answer at all."""

    def __init__(self, message: str, command: str = "", reply: str = ""):
        super().__init__(message)
        self.command = command
        self.reply = reply


class ConnectionFailed(QcxError):
    """No connection to the service, or no whole reply in time."""


class ComError(QcxError):
    """The command needed the device, and no link reached it ("ERROR COM")."""


class OutOfRange(QcxError):
    """A value the device would not take: not a number, or outside its limits."""


class NotAvailable(QcxError):
    """A choice with no item of this text."""


class NotSupported(QcxError):
    """A command or parameter name the service does not know, or a name without a value."""


class FileError(QcxError):
    """A file or folder that does not exist, or a file that cannot be read or written."""


class WaitTimeout(QcxError):
    """Requested work still waited or ran when the wait's bound passed."""


class NotCarriedOut(QcxError):
    """Work that was dropped, or a command after a wait that failed."""


class WrongVersion(QcxError):
    """The connected device's firmware version is not supported."""


class FirmwareUpdateError(QcxError):
    """A firmware update that ended with an error."""


class CommandError(QcxError):
    """Any other answer that reports a failure."""


# Leading texts of failure answers, most specific first.
_FAILURES = [
    ("ERROR COM", ComError),
    ("Error value out of Range", OutOfRange),
    ("Error value not available", NotAvailable),
    ("Error Parameter not supported", NotSupported),
    ("Error Parameter has no value", NotSupported),
    ("Error Parameter Type not supported", NotSupported),
    ("Error Field", NotSupported),
    ("Command not supported", NotSupported),
    ("Unknown sub command: ", NotSupported),
    ("ERROR file does not exist", FileError),
    ("ERROR Directory does not exist", FileError),
    ("ERROR Timeout: ", WaitTimeout),
    ("ERROR not carried out", NotCarriedOut),
    ("ERROR work not carried out", NotCarriedOut),
    ("WORNG_VERSION_CONNECTED", WrongVersion),
    ("ERROR", CommandError),
    ("Error", CommandError),
    ("SeSo Exception: ", CommandError),
]


def is_failure(element: str) -> bool:
    """Whether a reply element reports a failure (as qcx-remote's exit status does)."""
    return any(element.startswith(lead) for lead, _ in _FAILURES)


def _raise_if_failure(command: str, element: str) -> None:
    for lead, kind in _FAILURES:
        if element.startswith(lead):
            raise kind(f"{command}: {element}", command, element)


def _field(text: str, what: str) -> str:
    """A command field: refused when it would end or split the command or the request."""
    for bad, why in (("<", "'<'"), ("|", "'|'"), ("\r", "a line break"), ("\n", "a line break")):
        if bad in text:
            raise ValueError(f"{what} {text!r} contains {why}")
    if any(ord(c) > 127 for c in text):
        raise ValueError(f"{what} {text!r} contains a character outside 7-bit ASCII")
    return text


def _value_text(value) -> str:
    if isinstance(value, bool):
        raise TypeError("a setting's value is a number or a choice's text, not a bool")
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError(f"{value!r} is no value a device takes")
        text = repr(value)
        return text[:-2] if text.endswith(".0") else text
    # ">" would open a request: the service takes it written as "$3E".
    return _field(str(value), "value").replace(">", "$3E")


@dataclass(frozen=True)
class Difference:
    """A setting whose value in the file differs from the device's, and that an import takes."""

    key: str
    device: str
    file: str


@dataclass(frozen=True)
class Comparison:
    differences: List[Difference]
    entries: int  # entries of the file that were compared

    def __bool__(self) -> bool:
        """True when the device matches the file."""
        return not self.differences


@dataclass(frozen=True)
class FirmwareStatus:
    state: str  # Idle, Running, Successful or Error
    percent: int
    error: str


class Reply:
    """The answer of one command in a batch; its value is there once the batch has run."""

    def __init__(
        self,
        command: str,
        parse: Callable[[str, List[str]], object],
        elements=1,
        tolerate: Optional[str] = None,
    ):
        self.command = command
        self._parse = parse
        self._elements = elements
        self._tolerate = tolerate  # a failure's lead-in that the parser answers itself
        self._done = False
        self._value: object = None
        self._error: Optional[QcxError] = None

    @property
    def value(self):
        if not self._done:
            raise RuntimeError(f"{self.command}: the batch has not run yet")
        if self._error is not None:
            raise self._error
        return self._value

    @property
    def error(self) -> Optional[QcxError]:
        return self._error

    def _take(self, elements: List[str], start: int) -> int:
        """Takes this command's elements from the reply at `start`; returns where the next
        command's begin."""
        self._done = True
        if start >= len(elements):
            self._error = ConnectionFailed(f"{self.command}: the reply has no element for it")
            return start
        first = elements[start]
        count = 1
        if is_failure(first) and not (self._tolerate and first.startswith(self._tolerate)):
            try:
                _raise_if_failure(self.command, first)
            except QcxError as error:
                self._error = error
            return start + 1
        if callable(self._elements):
            count = self._elements(first)
        taken = elements[start : start + count]
        try:
            self._value = self._parse(self.command, taken)
        except QcxError as error:
            self._error = error
        return start + count


def _ok(command: str, elements: List[str]) -> None:
    if elements[0] != "OK":
        raise CommandError(f"{command}: unexpected answer {elements[0]!r}", command, elements[0])


def _text(command: str, elements: List[str]) -> str:
    return elements[0]


def _connected(command: str, elements: List[str]) -> bool:
    return elements[0] == "OK"


def _yes(command: str, elements: List[str]) -> bool:
    return elements[0] == "Yes"


def _comparison_size(first: str) -> int:
    parts = first.split("|")
    return 1 + (int(parts[1]) if len(parts) == 3 and parts[0] == "Differences" else 0)


def _comparison(command: str, elements: List[str]) -> Comparison:
    parts = elements[0].split("|")
    if len(parts) != 3 or parts[0] != "Differences":
        raise CommandError(f"{command}: unexpected answer {elements[0]!r}", command, elements[0])
    differences = []
    for element in elements[1:]:
        key, device, file = (element.split("|", 2) + ["", ""])[:3]
        differences.append(Difference(key, device, file))
    return Comparison(differences, int(parts[2]))


def _firmware_status(command: str, elements: List[str]) -> FirmwareStatus:
    state, percent, error = (elements[0].split("|", 2) + ["0", ""])[:3]
    return FirmwareStatus(state, int(percent or 0), error)


class _Commands:
    """The commands of the remote interface, each queued as a command and its reply parser."""

    def _queue(self, command: str, parse, elements=1, wait: int = 0, tolerate=None):
        raise NotImplementedError

    def is_connected(self):
        """Whether a device is connected and takes service commands (False while a reset is
        pending or without a link)."""
        return self._queue("Is Connected", _connected, tolerate="ERROR COM")

    def is_flash_ready(self):
        return self._queue("IsFlashReady", _yes)

    def get(self, name: str):
        """A measured value or the device status, by its Get Parameter name, as text."""
        return self._queue("Get Parameter|" + _field(name, "name"), _text)

    def get_setting(self, name: str):
        """The device's value of a setting, by the name Set Parameter takes, as the window
        shows it (display units)."""
        return self._queue("Get Setting|" + _field(name, "name"), _text)

    def set(self, name: str, value):
        """Enters a setting's value; the device gets it with the next write_config()."""
        return self._queue(f"Set Parameter|{_field(name, 'name')}|{_value_text(value)}", _ok)

    def write_config(self):
        """Asks for the entries to be written to the device; wait_idle() waits for it."""
        return self._queue("Write Config", _ok)

    def read_config(self):
        return self._queue("Read Config", _ok)

    def reset(self):
        return self._queue("Reset QCX", _ok)

    def export_config(self, path: str):
        """Writes the device's configuration to an INI file on the service's machine."""
        return self._queue("Export Config|" + _field(str(path), "path"), _ok)

    def import_config(self, path: str):
        """Takes the settings of an INI file on the service's machine into the entries."""
        return self._queue("Import Config|" + _field(str(path), "path"), _ok)

    def import_calibration(self, group: str, import_whatever_serial: bool):
        choice = "Yes" if import_whatever_serial else "No"
        return self._queue(f"Import Calibration|{_field(group, 'group')}|{choice}", _ok)

    def compare_config(self, path: str):
        """The settings whose value in the INI file differs from the device's and that an
        import would change; live measurements and factory settings are left out."""
        return self._queue(
            "Compare Config|" + _field(str(path), "path"), _comparison, _comparison_size
        )

    def wait_idle(self, timeout: float = 60):
        """Waits until no requested work (a configuration read or write, a reset, a firmware
        update) waits or runs; WaitTimeout when some still does after `timeout` seconds."""
        seconds = max(0, math.ceil(timeout))
        return self._queue(f"Wait Idle|{seconds}", _ok, wait=seconds)

    def read_parameter(self, parameter_id: int, instance: int = 1):
        """A parameter read from the device by its number, in device units."""
        return self._queue(f"Read ZrComParameter|{int(parameter_id)}|{int(instance)}", _text)

    def firmware_status(self):
        # A failed update answers "Error|PERCENT|TEXT": a status, not a failed command.
        return self._queue("Bootloader|Get Status", _firmware_status, tolerate="Error|")


class Batch(_Commands):
    """Commands sent together in one request. Each call returns a :class:`Reply` whose value is
    there after run() (or the end of the with block, which runs the batch and raises the first
    failure)."""

    def __init__(self, station: "Station"):
        self._station = station
        self._replies: List[Reply] = []
        self._wait = 0

    def _queue(self, command: str, parse, elements=1, wait: int = 0, tolerate=None) -> Reply:
        reply = Reply(command, parse, elements, tolerate)
        self._replies.append(reply)
        self._wait += wait
        return reply

    def run(self, raise_first: bool = True) -> List[Reply]:
        replies, self._replies = self._replies, []
        wait, self._wait = self._wait, 0
        if not replies:
            return []
        elements = self._station.request([r.command for r in replies], extra_seconds=wait)
        at = 0
        for reply in replies:
            at = reply._take(elements, at)
        if raise_first:
            for reply in replies:
                if reply.error is not None:
                    raise reply.error
        return replies

    def __enter__(self) -> "Batch":
        return self

    def __exit__(self, kind, value, traceback) -> None:
        if kind is None:
            self.run()


class Station(_Commands):
    """One service instance's remote interface. The connection is opened on the first request
    and kept; the service serves one client at a time, so close() it (or use ``with``) when
    done."""

    def __init__(self, host: str = "127.0.0.1", port: int = 4711, timeout: float = 20.0):
        self.host = host
        self.port = port
        self.timeout = timeout
        self._socket: Optional[socket.socket] = None
        self._received = b""

    def __enter__(self) -> "Station":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def close(self) -> None:
        if self._socket is not None:
            self._socket.close()
            self._socket = None
        self._received = b""

    def connect(self) -> None:
        """Connects, trying again while the service is not listening yet, up to the timeout."""
        if self._socket is not None:
            return
        deadline = time.monotonic() + self.timeout
        while True:
            try:
                self._socket = socket.create_connection(
                    (self.host, self.port), timeout=max(0.1, deadline - time.monotonic())
                )
                self._socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                return
            except OSError as error:
                if time.monotonic() >= deadline:
                    raise ConnectionFailed(
                        f"no connection to {self.host} port {self.port} within "
                        f"{self.timeout:g} s: {error}"
                    ) from error
                time.sleep(min(0.1, max(0.0, deadline - time.monotonic())))

    def request(self, commands: Sequence[str], extra_seconds: float = 0) -> List[str]:
        """Sends the commands as one request; the reply's elements, in order. A request whose
        reply does not come within the timeout (plus `extra_seconds`) closes the connection."""
        for command in commands:
            for bad in "<>\r\n":
                if bad in command:
                    raise ValueError(f"command {command!r} contains {bad!r}")
        self.connect()
        assert self._socket is not None
        line = (">" + "<".join(commands) + "\r").encode("ascii")
        deadline = time.monotonic() + self.timeout + extra_seconds
        try:
            self._socket.sendall(line)
            while b"\r\n" not in self._received:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise socket.timeout()
                self._socket.settimeout(left)
                chunk = self._socket.recv(65536)
                if not chunk:
                    raise ConnectionFailed("the service closed the connection before replying")
                self._received += chunk
        except (OSError, ConnectionFailed) as error:
            self.close()
            if isinstance(error, ConnectionFailed):
                raise
            raise ConnectionFailed(
                f"no reply from {self.host} port {self.port}: {error or 'timed out'}"
            ) from error
        reply, _, self._received = self._received.partition(b"\r\n")
        text = reply.decode("ascii", "replace")
        if text.startswith(">"):
            text = text[1:]
        return text.split("<")

    def batch(self) -> Batch:
        return Batch(self)

    def _queue(self, command: str, parse, elements=1, wait: int = 0, tolerate=None):
        batch = Batch(self)
        reply = batch._queue(command, parse, elements, wait, tolerate)
        batch.run(raise_first=False)
        return reply.value

    def update_firmware(
        self,
        path: str,
        progress: Optional[Callable[[int], None]] = None,
        timeout: float = 900,
        poll: float = 0.5,
    ) -> None:
        """Updates the device's firmware from a file on the service's machine, calling
        progress(percent) as it goes; FirmwareUpdateError when the update fails."""
        self._queue("Bootloader|Start|" + _field(str(path), "path"), _ok)
        deadline = time.monotonic() + timeout
        last = None
        while True:
            status = self.firmware_status()
            if progress is not None and status.percent != last:
                last = status.percent
                progress(status.percent)
            if status.state == "Successful":
                return
            if status.state == "Error":
                raise FirmwareUpdateError(
                    f"firmware update: {status.error}", "Bootloader|Get Status", status.error
                )
            if time.monotonic() >= deadline:
                raise WaitTimeout(f"firmware update still {status.state} after {timeout:g} s")
            time.sleep(poll)
