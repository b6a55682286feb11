// A stand-in for the board in the page: navigator.serial replaced before the page's own
// scripts run, with one port that records every byte with the time it arrived (the page's
// clock, performance.now()) and every change of the modem lines, can answer, and can
// vanish as an unplugged adapter does. The test reads and drives it as fakeBoard.
(() => {
    const board = {
        granted: [], // the ports granted to the page; requestPort grants the one port
        arrivals: [], // {byte, at}
        signals: [], // {at, dataTerminalReady, requestToSend}
        opens: [], // {at, options}
        closes: 0,
        controller: null,
        received() {
            return String.fromCharCode(...this.arrivals.map((a) => a.byte));
        },
        clear() {
            this.arrivals = [];
            this.signals = [];
        },
        send(text) {
            if (this.controller)
                this.controller.enqueue(new Uint8Array([...text].map((c) => c.charCodeAt(0))));
        },
        // Sends `text` over and over at `bytesPerSecond` for `seconds`, then `last`.
        flood(text, bytesPerSecond, seconds, last) {
            const started = performance.now();
            let sent = 0;
            const timer = setInterval(() => {
                const elapsed = Math.min(performance.now() - started, seconds * 1000);
                let chunk = '';
                for (; sent < Math.floor(elapsed * bytesPerSecond / 1000); ++sent)
                    chunk += text[sent % text.length];
                if (chunk)
                    this.send(chunk);
                if (elapsed >= seconds * 1000) {
                    clearInterval(timer);
                    this.send(last);
                }
            }, 10);
        },
        vanishAfter: 0, // 0: never; else the port breaks once this many bytes arrived
        drains: true, // false: the port takes no bytes (a write never ends), as a stuck adapter
        stalls: [], // when writes began that the port did not take
        vanish() {
            port.vanished = true;
            if (this.controller)
                this.controller.error(new DOMException('The device has been lost.', 'NetworkError'));
        },
    };

    class FakePort extends EventTarget {
        constructor() {
            super();
            this.readable = null;
            this.writable = null;
            this.vanished = false;
        }
        getInfo() {
            return { usbVendorId: 0x1a86, usbProductId: 0x7523 };
        }
        async open(options) {
            if (this.readable)
                throw new DOMException('The port is already open.', 'InvalidStateError');
            if (this.vanished)
                throw new DOMException('Failed to open serial port.', 'NetworkError');
            board.opens.push({ at: performance.now(), options });
            this.readable = new ReadableStream({ start: (c) => { board.controller = c; } });
            this.writable = new WritableStream({
                write: (chunk, controller) => {
                    if (!board.drains) {
                        board.stalls.push(performance.now());
                        return new Promise((resolve, reject) => controller.signal.addEventListener(
                            'abort', () => reject(controller.signal.reason)));
                    }
                    if (this.vanished)
                        throw new DOMException('The device has been lost.', 'NetworkError');
                    const at = performance.now();
                    for (const byte of chunk)
                        board.arrivals.push({ byte, at });
                    if (board.vanishAfter && board.arrivals.length >= board.vanishAfter)
                        board.vanish();
                },
            });
        }
        async setSignals(signals) {
            if (!this.readable)
                throw new DOMException('The port is closed.', 'InvalidStateError');
            const last = board.signals.length ? board.signals[board.signals.length - 1]
                : { dataTerminalReady: true, requestToSend: true };
            board.signals.push(Object.assign({}, last, signals, { at: performance.now() }));
        }
        async close() {
            this.readable = null;
            this.writable = null;
            board.controller = null;
            board.closes++;
        }
    }
    const port = new FakePort();

    // A grant outlives the page, as the browser keeps it for the site.
    const serial = new EventTarget();
    try {
        if (localStorage.getItem('fakeBoard.granted'))
            board.granted.push(port);
    } catch (e) { } // no storage where the page has no origin
    serial.getPorts = async () => board.granted.slice();
    serial.requestPort = async () => {
        if (!board.granted.includes(port))
            board.granted.push(port);
        localStorage.setItem('fakeBoard.granted', '1');
        return port;
    };
    Object.defineProperty(Navigator.prototype, 'serial', { get: () => serial, configurable: true });
    globalThis.fakeBoard = board;
    board.port = port;
})();
