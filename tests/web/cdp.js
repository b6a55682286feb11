// A small client of the DevTools protocol: one browser connection, sessions for pages.
'use strict';
const { spawn } = require('child_process');
const WebSocket = require('ws');

class Browser {
    static async connect(url) {
        const socket = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
        await new Promise((resolve, reject) => {
            socket.once('open', resolve);
            socket.once('error', reject);
        });
        return new Browser(socket);
    }

    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        socket.on('message', (data) => {
            const message = JSON.parse(data);
            if (message.id !== undefined) {
                const waiting = this.pending.get(message.id);
                this.pending.delete(message.id);
                if (message.error)
                    waiting.reject(new Error(waiting.method + ': ' + message.error.message));
                else
                    waiting.resolve(message.result);
            } else {
                for (const listener of this.listeners.slice())
                    listener(message);
            }
        });
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId)
            message.sessionId = sessionId;
        this.socket.send(JSON.stringify(message));
        return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
    }

    // The next event `method` (of `sessionId`, when given) that `accept` takes.
    event(method, sessionId, accept = () => true, timeoutMs = 60000) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.listeners = this.listeners.filter((l) => l !== listener);
                reject(new Error('no ' + method + ' within ' + timeoutMs + ' ms'));
            }, timeoutMs);
            const listener = (message) => {
                if (message.method !== method || (sessionId && message.sessionId !== sessionId) ||
                    !accept(message.params))
                    return;
                clearTimeout(timer);
                this.listeners = this.listeners.filter((l) => l !== listener);
                resolve(message.params);
            };
            this.listeners.push(listener);
        });
    }

    on(listener) {
        this.listeners.push(listener);
    }

    // A page in a browser context of its own (its own storage, its own service workers), or
    // in `context`: another page's, or 'default', the browser's own, kept on the disk.
    async newPage(context) {
        const browserContextId = context === 'default' ? undefined
            : context || (await this.send('Target.createBrowserContext')).browserContextId;
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const { targetInfo } = await this.send('Target.getTargetInfo', { targetId });
        return new Page(this, sessionId, targetId, targetInfo.browserContextId);
    }

    // A chromium of the test's own on the profile folder `profile`, started as
    // with_browser.sh starts one, for a test that kills it (kill()).
    static async launch(profile) {
        const child = spawn('/usr/lib/chromium/chromium', ['--headless=new', '--no-sandbox',
            '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
            '--no-default-browser-check', '--disable-extensions', '--mute-audio',
            `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=1000,640',
            'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
        const url = await new Promise((resolve, reject) => {
            let said = '';
            child.stderr.on('data', (data) => {
                said += data;
                const found = /DevTools listening on (ws:\/\/\S+)/.exec(said);
                if (found)
                    resolve(found[1]);
            });
            child.once('exit', () => reject(new Error('chromium ended: ' + said)));
        });
        const browser = await Browser.connect(url);
        browser.process = child;
        return browser;
    }

    // Ends a browser of launch() at once, as a crash or a power cut would.
    async kill() {
        const ended = new Promise((resolve) => this.process.once('exit', resolve));
        this.process.kill('SIGKILL');
        await ended;
        this.socket.terminate();
    }

    close() {
        this.socket.close();
    }
}

class Page {
    constructor(browser, sessionId, targetId, browserContextId) {
        this.browser = browser;
        this.sessionId = sessionId;
        this.targetId = targetId;
        this.browserContextId = browserContextId;
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    event(method, accept, timeoutMs) {
        return this.browser.event(method, this.sessionId, accept, timeoutMs);
    }

    // The value of a JavaScript expression in the page (awaited when it is a promise).
    async evaluate(expression) {
        const result = await this.send('Runtime.evaluate',
            { expression, awaitPromise: true, returnByValue: true });
        if (result.exceptionDetails)
            throw new Error('in the page: ' + (result.exceptionDetails.exception
                ? result.exceptionDetails.exception.description : result.exceptionDetails.text));
        return result.result.value;
    }

    async close() {
        await this.browser.send('Target.closeTarget', { targetId: this.targetId });
        await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.browserContextId });
    }
}

module.exports = { Browser, Page };
