// The programming cable through Web Serial: the only module that touches
// navigator.serial. It asks for a port with the browser's chooser only when
// none was granted before, opens it at 9600 baud 8N1 with the stop bits and
// control lines given, passes every chunk that arrives on, writes in order,
// and says once when the port is gone (unplugged, or a fatal line error).

import { PortProblem } from './bridge.js';

/** Line errors after which the port goes on: a new reader is taken. */
const kPassingErrors = ['BufferOverrunError', 'FramingError', 'BreakError', 'ParityError'];

export class CablePort {
  constructor(serial = navigator.serial) {
    this.serial = serial;
    this.port = null;
    this.reader = null;
    this.readLoop = null;
    this.writing = Promise.resolve();
    this.open = false;
    this.closing = false;
    this.closed = null; // the close under way
    this.onBytes = () => {};
    this.onLost = () => {};
    if (serial) {
      serial.addEventListener('disconnect', (event) => {
        if (event.target === this.port || event.port === this.port) this.lose();
      });
    }
  }

  available() { return !!this.serial; }

  /** The port granted before, if any (no chooser). */
  async remembered() {
    if (!this.serial) return null;
    const ports = await this.serial.getPorts();
    return ports[0] || null;
  }

  /**
   * The port to use: the one granted before, else the browser's chooser.
   * Null when the person closed the chooser without a port.
   */
  async choose({ ask = false } = {}) {
    if (!this.serial) return null;
    if (!ask) {
      const known = await this.remembered();
      if (known) return known;
    }
    try {
      return await this.serial.requestPort();
    } catch (e) {
      if (e && e.name === 'NotFoundError') return null;
      throw e;
    }
  }

  /** Forgets every port granted to the page. */
  async forget() {
    if (!this.serial) return;
    for (const port of await this.serial.getPorts()) {
      if (typeof port.forget === 'function') await port.forget();
    }
  }

  /**
   * Opens `port` with the line settings (core's portOptions); PortProblem.None
   * when it is open and its lines set.
   */
  async openPort(port, options) {
    this.port = port;
    try {
      await port.open({
        baudRate: 9600, dataBits: 8, parity: 'none', stopBits: options.stopBits,
        flowControl: options.flowControl, bufferSize: 1024,
      });
    } catch (e) {
      this.port = null;
      if (e && e.name === 'InvalidStateError') return PortProblem.InUse;
      if (e && e.name === 'NetworkError') return PortProblem.InUse;
      if (e && e.name === 'NotFoundError') return PortProblem.Missing;
      if (e && e.name === 'TypeError') return PortProblem.Rejected;
      return PortProblem.Other;
    }
    this.open = true;
    this.closing = false;
    this.writing = Promise.resolve();
    try {
      const signals = { dataTerminalReady: options.dtr };
      if (!options.rtsByFlowControl) signals.requestToSend = options.rts;
      await port.setSignals(signals);
    } catch (e) {
      // A device without control lines still carries data.
    }
    this.readLoop = this.readAll();
    return PortProblem.None;
  }

  async readAll() {
    const port = this.port;
    while (port.readable && !this.closing) {
      this.reader = port.readable.getReader();
      try {
        for (;;) {
          const { value, done } = await this.reader.read();
          if (done) break;
          if (value && value.length) this.onBytes(value);
        }
      } catch (e) {
        if (!(e && kPassingErrors.includes(e.name))) {
          this.reader.releaseLock();
          this.reader = null;
          this.lose();
          return;
        }
      } finally {
        if (this.reader) this.reader.releaseLock();
        this.reader = null;
      }
    }
    // The stream ended without a close of ours: the device went away.
    if (!this.closing) this.lose();
  }

  /** What goes out after this waits for `work` (a promise maker) to end. */
  after(work) {
    this.writing = this.writing.then(work).catch(() => {});
    return this.writing;
  }

  /** Writes a frame after the ones before it. */
  write(bytes) {
    const port = this.port;
    this.writing = this.writing.then(async () => {
      if (!this.open || !port.writable) throw new DOMException('The port is closed.', 'NetworkError');
      const writer = port.writable.getWriter();
      try {
        await writer.write(bytes);
      } finally {
        writer.releaseLock();
      }
    }).catch(() => this.lose());
    return this.writing;
  }

  lose() {
    if (!this.open) return;
    this.open = false;
    this.onLost();
  }

  /** Closes the port: the reader is cancelled first, then the port. Once. */
  close() {
    const port = this.port;
    if (!port) return Promise.resolve();
    if (!this.closed) {
      this.closing = true;
      this.open = false;
      this.closed = (async () => {
        try {
          if (this.reader) await this.reader.cancel();
          if (this.readLoop) await this.readLoop;
          await this.writing;
          await port.close();
        } catch (e) {
          // A port that went away is closed already.
        }
        this.port = null;
        this.readLoop = null;
        this.closed = null;
      })();
    }
    return this.closed;
  }
}
