// What the browser tests share: the site served on 127.0.0.1, headless
// Chromium, a page with the fake serial port in place, and the few ways a
// person uses the page (press a button by its accessible name, answer a
// dialog, type into a cell). Every wait is bounded and says what it waited for.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveSite } from '../../web/serve.mjs';

const kFakeSerial = fileURLToPath(new URL('./fake_serial.js', import.meta.url));
/** How long one step of a page (a dialog, a transfer of 8 KB) may take. */
export const kStepMs = 20000;

export async function startBrowser(site) {
  const server = await serveSite(site, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--lang=en-US', '--disable-dev-shm-usage'];
  // Chromium refuses to run as root inside a container without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.ZT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  return {
    origin,
    browser,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

/**
 * A page of the site with the fake serial port talking to `radio` (null:
 * no port behind it). `granted`: the port was chosen on an earlier visit.
 * The file pickers of the File System Access API are taken away, so that
 * Open asks through <input type="file"> and Save downloads.
 */
export async function openPage(env, {
  radio = null, query = '', granted = false, downloads = null, origin = env.origin, scheme = 'light',
} = {}) {
  const page = await env.browser.newPage();
  await page.setViewport({ width: 1100, height: 760 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  // The fake port's WebSocket goes to the tests' bridge, another origin.
  await page.setBypassCSP(true);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const config = { url: radio ? radio.url : 'ws://127.0.0.1:9/', granted };
  await page.evaluateOnNewDocument((c) => {
    window.fakeSerialConfig = c;
    delete window.showOpenFilePicker;
    delete window.showSaveFilePicker;
  }, config);
  await page.evaluateOnNewDocument(await readFile(kFakeSerial, 'utf8'));
  if (downloads) {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  await page.goto(`${origin}/${query}`);
  await page.waitForSelector('body[data-ready]', { timeout: kStepMs });
  return {
    page,
    errors,
    /** Requests that went anywhere but the site's own origin. */
    foreignRequests: () => requests.filter((u) => !u.startsWith(`${origin}/`) && !u.startsWith('blob:') && !u.startsWith('data:')),
  };
}

/** Presses the control whose accessible name is `name`. */
export async function press(page, name) {
  const control = await page.waitForSelector(`::-p-aria([name="${name}"][role="button"])`, { timeout: kStepMs });
  await control.click();
}

/** The question of a radio that did not answer in time. */
const kNoAnswer = 'Check Connection. Retry or Cancel?';
/**
 * How many late answers a step that expects the radio to answer lets pass
 * with Retry, as the command line does by default (--retries 2): on a busy
 * machine a reply can miss its 300 ms, and the transfer then goes on.
 */
export const kLateAnswers = 2;

/**
 * Waits for the question or message that holds `text`, checks it offers
 * `buttons` (when given) and presses `answerName`. With `retries`, that many
 * "Check Connection" questions met on the way are answered with their first
 * button. Returns the dialog's text.
 */
export async function answer(page, text, answerName, buttons = null, { retries = 0 } = {}) {
  for (let late = 0; ; ++late) {
    const found = await page.waitForFunction((t, noAnswer, allowLate) => {
      const box = document.querySelector('[role="alertdialog"]');
      if (!box) return null;
      const message = box.querySelector('.message').textContent;
      const late = allowLate && !t.includes(noAnswer) && message.includes(noAnswer);
      if (!late && !box.textContent.includes(t)) return null;
      return { late, text: message, buttons: [...box.querySelectorAll('button')].map((b) => b.textContent) };
    }, { timeout: kStepMs }, text, kNoAnswer, late < retries).catch(() => null);
    if (!found) {
      const shown = await page.evaluate(() => [...document.querySelectorAll('[role="alertdialog"]')].map((b) => b.textContent));
      throw new Error(`no question or message holding "${text}" within ${kStepMs} ms; shown: ${JSON.stringify(shown)}`);
    }
    const seen = await found.jsonValue();
    if (seen.late) {
      await page.click('[role="alertdialog"] button.default');
      continue;
    }
    if (buttons && JSON.stringify(seen.buttons) !== JSON.stringify(buttons)) {
      throw new Error(`"${text}" offers ${JSON.stringify(seen.buttons)}, not ${JSON.stringify(buttons)}`);
    }
    await page.click(`[role="alertdialog"] ::-p-aria([name="${answerName}"][role="button"])`);
    return seen.text;
  }
}

/** The texts of the questions and messages open now. */
export function dialogsShown(page) {
  return page.evaluate(() => [...document.querySelectorAll('[role="alertdialog"] .message')].map((m) => m.textContent));
}

/**
 * Waits until no transfer runs (the radio commands are enabled again), with
 * `retries` late answers let pass as answer() does.
 */
export async function waitIdle(page, what, { retries = 0 } = {}) {
  for (let late = 0; ; ++late) {
    const state = await page.waitForFunction((noAnswer, allowLate) => {
      const box = document.querySelector('.dialog');
      if (allowLate && box && box.textContent.includes(noAnswer)) return 'late';
      return !document.querySelector('[data-command="read"]').disabled && !box ? 'idle' : null;
    }, { timeout: kStepMs }, kNoAnswer, late < retries).catch(() => null);
    const seen = state && (await state.jsonValue());
    if (seen === 'idle') return;
    if (seen === 'late') {
      await page.click('[role="alertdialog"] button.default');
      continue;
    }
    const open = await page.evaluate(() => [...document.querySelectorAll('.dialog')].map((d) => d.textContent));
    throw new Error(`the page did not come back after ${what} within ${kStepMs} ms; open: ${JSON.stringify(open)}`);
  }
}

/** Waits for the element `selector` (a window the page opens), `retries` late answers let pass. */
export async function waitForView(page, selector, { retries = 0 } = {}) {
  for (let late = 0; ; ++late) {
    const state = await page.waitForFunction((sel, noAnswer, allowLate) => {
      if (document.querySelector(sel)) return 'shown';
      const box = document.querySelector('[role="alertdialog"]');
      return allowLate && box && box.textContent.includes(noAnswer) ? 'late' : null;
    }, { timeout: kStepMs }, selector, kNoAnswer, late < retries).catch(() => null);
    const seen = state && (await state.jsonValue());
    if (seen === 'shown') return page.$(selector);
    if (seen !== 'late') throw new Error(`no ${selector} within ${kStepMs} ms`);
    await page.click('[role="alertdialog"] button.default');
  }
}

/** The control of the grid cell named `name` ("Channel A-7, RX Frequency"): its box or list. */
async function cellControl(page, name) {
  const named = await page.waitForSelector(`::-p-aria([name="${name}"][role="gridcell"])`, { timeout: kStepMs });
  return (await named.evaluateHandle((td) => td.querySelector('input, select'))).asElement();
}

/** The value shown in the grid cell named `name`. */
export async function cell(page, name) {
  const control = await cellControl(page, name);
  return control.evaluate((el) => (el.tagName === 'SELECT' ? (el.selectedOptions[0] || {}).textContent || '' : el.value));
}

/** The accessible name of the element that has the focus. */
export function focusedName(page) {
  return page.evaluate(() => document.activeElement.getAttribute('aria-label') || document.activeElement.textContent);
}

/** Presses `key` with Control held (Meta on a Mac is the page's too). */
export async function withControl(page, key, options = {}) {
  await page.keyboard.down('Control');
  try {
    await page.keyboard.press(key, options);
  } finally {
    await page.keyboard.up('Control');
  }
}

/** Types `text` into the frequency cell `name` and stores it with Enter. */
export async function typeInto(page, name, text) {
  const control = await cellControl(page, name);
  await control.click({ count: 3 });
  await control.type(text);
  await control.press('Enter');
}

/** Opens `file` through the <input type="file"> of the command named `openName`. */
export async function openFile(page, file, openName = 'Open') {
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: kStepMs }), press(page, openName)]);
  await chooser.accept([file]);
}
