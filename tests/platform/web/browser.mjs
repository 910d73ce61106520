// Opens quorbel.html in one of Debian's browsers, headless, driven by
// puppeteer-core: chromium through the DevTools protocol, firefox-esr through
// WebDriver BiDi; never a downloaded browser.  QUORBEL_BROWSER names it
// (chromium, the default, or firefox).  Every request the page makes is
// logged, so that a test can hold that it makes none.
import {existsSync} from 'node:fs';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

export const kBrowser = process.env.QUORBEL_BROWSER || 'chromium';
const kExecutables = {
  chromium: process.env.QUORBEL_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.QUORBEL_FIREFOX || '/usr/bin/firefox-esr',
};
const kPackages = {chromium: 'chromium', firefox: 'firefox-esr'};
if (!Object.hasOwn(kExecutables, kBrowser)) {
  throw new Error(`QUORBEL_BROWSER=${kBrowser}: chromium or firefox`);
}
// The DevTools protocol (input method text, the accessibility tree, the
// browser's targets) is chromium's alone.
export const kChromium = kBrowser === 'chromium';

const kViewport = {width: 800, height: 600};

// `options` adds to puppeteer's launch options (the benchmark's longer
// protocolTimeout, say).
export async function LaunchBrowser(options = {}) {
  const executablePath = kExecutables[kBrowser];
  if (!existsSync(executablePath)) {
    throw new Error(`${executablePath} is missing: install Debian's ${kPackages[kBrowser]}`);
  }
  if (kBrowser === 'firefox') {
    return puppeteer.launch({
      ...options,
      browser: 'firefox',
      executablePath,
      headless: true,
      defaultViewport: kViewport,
      extraPrefsFirefox: {
        'intl.accept_languages': 'zh-CN',
        // Nothing the tests open reaches the network, even the home page's
        // tab: every connection goes to a closed port of this machine.
        'network.proxy.type': 1,
        'network.proxy.http': '127.0.0.1',
        'network.proxy.http_port': 9,
        'network.proxy.ssl': '127.0.0.1',
        'network.proxy.ssl_port': 9,
        'network.proxy.no_proxies_on': '',
        'network.proxy.allow_hijacking_localhost': true,
        'network.dns.disablePrefetch': true,
        'network.prefetch-next': false,
        // A test's own (forced colours, say).
        ...(options.extraPrefsFirefox || {}),
      },
    });
  }
  return puppeteer.launch({
    ...options,
    executablePath,
    headless: true,
    // Root has no user namespace sandbox to run in; a test page is trusted.
    args: ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--window-size=800,600', '--lang=zh-CN',
           // Nothing the tests open reaches the network, even the home page's tab.
           '--host-resolver-rules=MAP * ~NOTFOUND'],
    defaultViewport: kViewport,
  });
}

// A page of `browser` with the program opened from disk: resolves once its
// window is shown, and rejects with the page's error if the program fails
// to start.  page.requests lists every request after the page's own
// document; page.errors every error the page reported.  `viewport`
// ({width, height}) is the page's size, 800 x 600 unless given.
export async function OpenProgram(browser, htmlPath, hash = '', viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.requests = [];
  page.errors = [];
  const url = pathToFileURL(htmlPath).href + hash;
  const document = pathToFileURL(htmlPath).href;
  page.on('request', (request) => {
    if (request.url() !== url && request.url() !== document) page.requests.push(request.url());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  // Raced from the start: the program's error may come while the page loads.
  const failed = new Promise((resolve, reject) => page.once('pageerror', reject));
  await Promise.race([page.goto(url).then(() => WaitForWindow(page)), failed]);
  return page;
}

export async function WaitForWindow(page) {
  await page.waitForSelector('.quorbel-window:not([hidden])');
  await Idle(page);
}

// Waits until the program has handled all that was done and waits again.
export function Idle(page) {
  return page.evaluate(() => document.getElementById('screen').quorbelDom.idle());
}

// A key pressed with Ctrl that edits (KeyX, KeyC, KeyV, KeyZ, KeyY, KeyA), as
// the user presses it.  Chromium's headless keyboard leaves the clipboard's
// shortcuts to the embedder, so there Cut, Copy and Paste carry their
// editing command; undo, redo and select-all are the box's own keys.
export async function EditKey(page, code) {
  const commands = {KeyX: 'Cut', KeyC: 'Copy', KeyV: 'Paste'};
  if (kChromium && Object.hasOwn(commands, code)) {
    await page.keyboard.press(code, {commands: [commands[code]]});
    return;
  }
  await page.keyboard.down('Control');
  await page.keyboard.press(code);
  await page.keyboard.up('Control');
}

// The element of a unit of the window description, by its caption or role.
export const kUnits = {
  exit: 1, homePage: 2, reverse: 3, convert: 4, hexBox: 5, hexFrame: 6, textBox: 7, textFrame: 8,
};
export const Unit = (unit) => `[data-unit="${unit}"]`;

// Pastes `text` into the box where its caret is, as a user does: the text is
// copied from a scratch box outside the window, then Ctrl+V in the box (the
// page's paste event).
export async function PasteInto(page, unit, text) {
  await page.evaluate((text) => {
    const scratch = document.createElement('textarea');
    scratch.id = 'scratch';
    scratch.value = text;
    document.body.append(scratch);
  }, text);
  await page.focus('#scratch');
  await page.$eval('#scratch', (scratch) => scratch.select());
  await EditKey(page, 'KeyC');
  await page.$eval('#scratch', (scratch) => scratch.remove());
  await page.focus(Unit(unit));
  await EditKey(page, 'KeyV');
  await Idle(page);
}

// A key of the editor's rows, with its modifiers, as key_rows_json gives it.
export async function PressRowKey(page, key) {
  if (key.clipboard && kChromium) {
    // Headless, the clipboard's keys work through the browser's own
    // editing commands.
    await page.keyboard.press(key.key, {commands: [key.clipboard]});
    return;
  }
  const held = [key.ctrl && 'Control', key.shift && 'Shift', key.alt && 'Alt'].filter(Boolean);
  for (const modifier of held) await page.keyboard.down(modifier);
  await page.keyboard.press(key.key);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
}
