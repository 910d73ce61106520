// Opens quorbel.html in Debian's chromium, headless, driven through the
// DevTools protocol by puppeteer-core: never a downloaded browser.  Every
// request the page makes is logged, so that a test can hold that it makes
// none.
import {existsSync} from 'node:fs';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

export const kChromium = process.env.QUORBEL_CHROMIUM || '/usr/bin/chromium';

export async function LaunchBrowser() {
  if (!existsSync(kChromium)) throw new Error(`${kChromium} is missing: install Debian's chromium`);
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    // Root has no user namespace sandbox to run in; a test page is trusted.
    args: ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--window-size=800,600', '--lang=zh-CN',
           // Nothing the tests open reaches the network, even the home page's tab.
           '--host-resolver-rules=MAP * ~NOTFOUND'],
    defaultViewport: {width: 800, height: 600},
  });
}

// A page of `browser` with the program opened from disk: resolves once its
// window is shown, and rejects with the page's error if the program fails
// to start.  page.requests lists every request after the page's own
// document; page.errors every error the page reported.
export async function OpenProgram(browser, htmlPath, hash = '') {
  const page = await browser.newPage();
  page.requests = [];
  page.errors = [];
  const url = pathToFileURL(htmlPath).href + hash;
  page.on('request', (request) => {
    if (request.url() !== url) page.requests.push(request.url());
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

// The element of a unit of the window description, by its caption or role.
export const kUnits = {
  exit: 1, homePage: 2, reverse: 3, convert: 4, hexBox: 5, hexFrame: 6, textBox: 7, textFrame: 8,
};
export const Unit = (unit) => `[data-unit="${unit}"]`;
