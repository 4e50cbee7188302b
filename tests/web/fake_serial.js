// A navigator.serial of the tests' own, put in place before the page loads.
// It keeps the Web Serial API's contract as far as the page can see it: one
// port, given by requestPort() (and by getPorts() once granted), real
// streams, open() refused while open, close() refused while a stream is
// locked, setSignals() only on an open port, and a port pulled out errors
// its streams with NetworkError and fires "disconnect". Its bytes travel
// over a WebSocket to the tests' bridge, which hands them to the virtual
// radio. window.fakeSerial lets a test look and pull the cable:
//   fakeSerial.openings, fakeSerial.signals   what the page asked for
//   fakeSerial.pullAfterWritten(n)            the cable goes after n bytes written
(() => {
  const config = window.fakeSerialConfig || {};
  const state = {
    granted: !!config.granted,
    openings: [],
    signals: [],
    written: 0,
    pullAt: Infinity,
    chooserShown: 0,
  };

  class FakePort extends EventTarget {
    constructor() {
      super();
      this.readable = null;
      this.writable = null;
      this.socket = null;
    }

    getInfo() { return { usbVendorId: 0x1a86, usbProductId: 0x7523 }; }

    async open(options) {
      if (this.socket) throw new DOMException('The port is already open.', 'InvalidStateError');
      if (!options || options.baudRate === undefined) throw new TypeError('baudRate is required');
      state.openings.push({ ...options });
      const socket = new WebSocket(config.url);
      socket.binaryType = 'arraybuffer';
      await new Promise((resolve, reject) => {
        socket.onopen = resolve;
        socket.onerror = () => reject(new DOMException('Failed to open serial port.', 'NetworkError'));
      });
      this.socket = socket;
      this.readable = new ReadableStream({
        start: (controller) => {
          this.readController = controller;
          socket.onmessage = (e) => controller.enqueue(new Uint8Array(e.data));
          socket.onclose = () => {
            if (this.socket === socket) this.pull();
          };
        },
        cancel: () => {},
      });
      this.writable = new WritableStream({
        write: (chunk) => {
          if (this.socket !== socket) throw new DOMException('The device has been lost.', 'NetworkError');
          const bytes = new Uint8Array(chunk);
          const room = state.pullAt - state.written;
          if (bytes.length >= room) {
            socket.send(bytes.slice(0, room));
            state.written += room;
            this.pull();
            throw new DOMException('The device has been lost.', 'NetworkError');
          }
          socket.send(bytes);
          state.written += bytes.length;
        },
      });
    }

    async setSignals(signals) {
      if (!this.socket) throw new DOMException('The port is closed.', 'InvalidStateError');
      state.signals.push({ ...signals });
    }

    async close() {
      if (!this.socket) throw new DOMException('The port is already closed.', 'InvalidStateError');
      if ((this.readable && this.readable.locked) || (this.writable && this.writable.locked)) {
        throw new TypeError('Cannot close a port whose streams are locked.');
      }
      const socket = this.socket;
      this.socket = null;
      this.readable = null;
      this.writable = null;
      socket.close();
    }

    async forget() { state.granted = false; }

    /** The cable is pulled out: the streams error, the port is gone. */
    pull() {
      const socket = this.socket;
      if (!socket) return;
      this.socket = null;
      const lost = new DOMException('The device has been lost.', 'NetworkError');
      try { this.readController.error(lost); } catch (e) { /* already errored */ }
      this.readable = null;
      this.writable = null;
      socket.close();
      this.dispatchEvent(new Event('disconnect', { bubbles: true }));
      serial.dispatchEvent(Object.assign(new Event('disconnect'), { port: this }));
    }
  }

  const port = new FakePort();
  class FakeSerial extends EventTarget {
    async getPorts() { return state.granted ? [port] : []; }
    async requestPort() {
      state.chooserShown += 1;
      if (config.chooserCancels) throw new DOMException('No port selected by the user.', 'NotFoundError');
      state.granted = true;
      return port;
    }
  }
  const serial = new FakeSerial();
  Object.defineProperty(Navigator.prototype, 'serial', { get: () => serial, configurable: true });

  window.fakeSerial = {
    get openings() { return state.openings; },
    get signals() { return state.signals; },
    get written() { return state.written; },
    get chooserShown() { return state.chooserShown; },
    pullAfterWritten(n) { state.pullAt = state.written + n; },
  };
})();
