// SPDX-License-Identifier: MIT
// The test run, off the page's main thread: the desktop's rules compiled to
// WebAssembly (kervistest.js and kervistest.wasm) are set up here, so that
// their compiling never holds up the page, and each message of the page's
// script is one call of the run, answered with what the run returns.
import createKervistest from './kervistest.js';

const moduleReady = createKervistest();
let run = null;

function endRun() {
    run?.delete();
    run = null;
}

const calls = {
    // The program's start: the introduction shown and the order drawn.
    start(kervistest) {
        endRun();
        run = new kervistest.BrowserRun();
        return run.page();
    },
    press: (kervistest, checkedRow) => run.press(checkedRow),
    analyse: (kervistest, code) => run.analyse(code),
    // The closing sequence, then the run is gone.
    close() {
        run.close();
        endRun();
    },
    cancel: endRun,
};

// One call after another, in the order the page made them.
let previous = Promise.resolve();
self.onmessage = ({ data: { id, call, args } }) => {
    previous = previous.then(async () => {
        try {
            const kervistest = await moduleReady;
            self.postMessage({ id, result: calls[call](kervistest, ...args) });
        } catch (error) {
            self.postMessage({ id, error: String(error?.message ?? error) });
        }
    });
};
