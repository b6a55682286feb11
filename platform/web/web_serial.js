// The serial port in a browser: Web Serial (navigator.serial) under the primitives of
// serial_port.cpp. Linked in front of the program (--pre-js), inside its module.
//
// A granted port is "WEBn", n counting the browser's list of granted ports from 1. The port
// is opened with its line settings at once (Web Serial has no open without them), so the
// modem lines asked for before that are kept and set right after the open. Bytes from the
// board are collected by a read loop and taken from here without waiting. A write waits
// until the port's stream has taken its bytes, as a write on the desktop waits for the
// driver, and gives up after the same time-out: a port that does not drain fails the write.
//
// Waiting (the open, the modem lines, the pacing sleeps) suspends the program through
// Asyncify. Only one suspension can be in flight: while one is (a modal dialog's, or ours),
// nothing here waits, and the caller gets the nearest synchronous behaviour.
Module['veltrixSerial'] = (function () {
    const serial = typeof navigator !== 'undefined' && navigator.serial ? navigator.serial : null;
    const S = {
        available: serial !== null,
        ports: [], // the granted ports, in the browser's order
        port: null, // the open port
        writer: null,
        reader: null,
        // The received bytes not yet taken, a ring as large as the browser's own buffer
        // of the port: the oldest make room, and are counted.
        rx: new Uint8Array(65536),
        rxStart: 0,
        rxCount: 0,
        rxLost: 0,
        broken: '', // why the open port stopped working; empty while it works
        lines: { dataTerminalReady: false, requestToSend: false },
        writing: null, // the write the stream has not taken yet
        waiting: 0, // suspensions of ours in flight (0 or 1)
        lastReason: '', // why the last open failed
    };

    const refresh = async () => {
        try {
            S.ports = await serial.getPorts();
        } catch (e) {
            S.ports = [];
        }
    };
    if (serial) {
        refresh();
        serial.addEventListener('connect', refresh);
        serial.addEventListener('disconnect', (event) => {
            if (event.target === S.port)
                S.broken = 'the device was unplugged or closed';
            refresh();
        });
    }

    // Runs `work` (an async function) as a suspension of the calling C++ function and gives
    // its value; `otherwise` when it fails, or at once when the program cannot suspend now
    // (the work then goes on in the background). Called again while the program resumes,
    // it hands back the value.
    S.rewinding = () => typeof Asyncify !== 'undefined' && Asyncify.state === Asyncify.State.Rewinding;
    S.canSuspend = () => typeof Asyncify !== 'undefined' && (S.rewinding() || !Asyncify.currData);
    S.wait = (work, otherwise) => {
        if (!S.canSuspend()) {
            work().catch(() => {});
            return otherwise;
        }
        return Asyncify.handleSleep((wakeUp) => {
            S.waiting++;
            work().then(
                (value) => {
                    S.waiting--;
                    wakeUp(value);
                },
                () => {
                    S.waiting--;
                    wakeUp(otherwise);
                });
        });
    };

    const readLoop = async (port) => {
        while (port === S.port && port.readable) {
            const reader = port.readable.getReader();
            S.reader = reader;
            try {
                for (;;) {
                    const { value, done } = await reader.read();
                    if (done)
                        break;
                    S.receive(value);
                }
            } catch (e) {
                // A framing or parity error ends one stream; a lost device ends them all.
                if (e && e.name !== 'BreakError' && e.name !== 'FramingError' &&
                    e.name !== 'ParityError' && e.name !== 'BufferOverrunError') {
                    if (port === S.port)
                        S.broken = String(e.message || e);
                    break;
                }
            } finally {
                reader.releaseLock();
                if (S.reader === reader)
                    S.reader = null;
            }
        }
    };

    // Opens granted port `index` with the settings: 0; 1 with the reason in lastReason; 2
    // when no port is granted as `index`.
    S.open = (index, baudRate, dataBits, parity, stopBits) => {
        if (!S.canSuspend())
            S.lastReason = 'the page is waiting for a dialog; choose the port again afterwards';
        return S.wait(async () => {
            await S.closeNow();
            await refresh();
            const port = S.ports[index - 1];
            if (!port)
                return 2;
            try {
                await port.open({ baudRate, dataBits, parity, stopBits, flowControl: 'none',
                    bufferSize: S.rx.length });
            } catch (e) {
                S.lastReason = (e && e.name === 'InvalidStateError')
                    ? 'the port is already open in this browser; close the other tab or window ' +
                      'that uses it, then choose the port again'
                    : 'the browser could not open the port (' + String((e && e.message) || e) +
                      '): another program or tab may hold it, or the device was unplugged';
                return 1;
            }
            S.port = port;
            S.broken = '';
            S.purge();
            S.writer = port.writable.getWriter();
            readLoop(port);
            await port.setSignals(S.lines).catch(() => {});
            return 0;
        }, 1);
    };

    // Nothing here waits for a port that has stopped taking bytes: what is still queued
    // for it is dropped, and a close that does not end is left behind after a while.
    const within = (promise, ms) => Promise.race([promise.catch(() => {}),
        new Promise((resolve) => setTimeout(resolve, ms))]);
    S.closeNow = async () => {
        const port = S.port;
        if (!port)
            return;
        S.port = null;
        try {
            if (S.reader)
                await S.reader.cancel();
        } catch (e) { }
        try {
            if (S.writer) {
                const writer = S.writer;
                S.writer = null;
                if (S.writing)
                    writer.abort().catch(() => {});
                else
                    await within(writer.close(), 1000);
                writer.releaseLock();
            }
        } catch (e) { }
        S.writing = null;
        await within(port.close(), 1000);
    };

    S.close = () => S.wait(async () => { await S.closeNow(); return 0; }, 0);

    S.setLine = (dtr, on) => {
        if (dtr)
            S.lines.dataTerminalReady = on;
        else
            S.lines.requestToSend = on;
        if (!S.port && !S.rewinding())
            return 1; // kept for the open
        const port = S.port;
        return S.wait(async () => {
            try {
                await port.setSignals(dtr ? { dataTerminalReady: on } : { requestToSend: on });
                return 1;
            } catch (e) {
                return 0;
            }
        }, 1);
    };

    // Writes the bytes and waits until the stream has taken them: 0; 1 when the port
    // refused them (the reason in lastReason); 2 when it took nothing within `timeoutMs`.
    S.write = (bytes, timeoutMs) => {
        if (!S.rewinding() && (!S.writer || S.broken)) {
            S.lastReason = S.broken || 'the port is closed';
            return 1;
        }
        return S.wait(async () => {
            const writing = S.writer.write(bytes);
            S.writing = writing;
            let timer;
            const outcome = await Promise.race([
                writing.then(() => 0, (e) => {
                    S.broken = String((e && e.message) || e);
                    S.lastReason = S.broken;
                    return 1;
                }),
                new Promise((resolve) => { timer = setTimeout(() => resolve(2), timeoutMs); }),
            ]);
            clearTimeout(timer);
            if (S.writing === writing && outcome !== 2)
                S.writing = null;
            return outcome;
        }, 0);
    };

    S.receive = (bytes) => {
        const size = S.rx.length;
        for (const byte of bytes) {
            if (S.rxCount === size) {
                S.rxStart = (S.rxStart + 1) % size;
                --S.rxCount;
                ++S.rxLost;
            }
            S.rx[(S.rxStart + S.rxCount++) % size] = byte;
        }
    };

    S.waitingBytes = () => S.rxCount;

    S.take = () => {
        if (S.rxCount === 0)
            return -1;
        const byte = S.rx[S.rxStart];
        S.rxStart = (S.rxStart + 1) % S.rx.length;
        --S.rxCount;
        return byte;
    };

    // Copies up to `size` waiting bytes to `heap` from `at`: the count.
    S.takeInto = (heap, at, size) => {
        const count = Math.min(size, S.rxCount);
        for (let i = 0; i < count; ++i)
            heap[at + i] = S.rx[(S.rxStart + i) % S.rx.length];
        S.rxStart = (S.rxStart + count) % S.rx.length;
        S.rxCount -= count;
        return count;
    };

    S.takeLost = () => {
        const lost = S.rxLost;
        S.rxLost = 0;
        return lost;
    };

    S.purge = () => {
        S.rxStart = 0;
        S.rxCount = 0;
        S.rxLost = 0;
    };

    // Sleeps about `ms`: a timer for the long part, then yields to the page's tasks, so
    // that the writes of the stream go out meanwhile, without the 4 ms floor of nested
    // timers.
    const channel = typeof MessageChannel !== 'undefined' ? new MessageChannel() : null;
    const yieldQueue = [];
    if (channel)
        channel.port1.onmessage = () => { const f = yieldQueue.shift(); if (f) f(); };
    const yieldOnce = () => new Promise((resolve) => {
        if (!channel)
            return setTimeout(resolve, 0);
        yieldQueue.push(resolve);
        channel.port2.postMessage(0);
    });
    S.sleep = (ms) => S.wait(async () => {
        const end = performance.now() + ms;
        if (ms > 6)
            await new Promise((resolve) => setTimeout(resolve, ms - 5));
        while (performance.now() < end)
            await yieldOnce();
        return 0;
    }, 0);

    // The browser's chooser; needs the user's click just before. The new port's number, or 0.
    S.request = () => {
        if (!serial)
            return 0;
        return S.wait(async () => {
            let port;
            try {
                port = await serial.requestPort();
            } catch (e) {
                return 0; // the user closed the chooser
            }
            await refresh();
            return S.ports.indexOf(port) + 1;
        }, 0);
    };

    return S;
})();
