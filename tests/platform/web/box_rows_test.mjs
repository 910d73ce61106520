// The editor's tables of edits, mouse gestures and wheel turns
// (tests/platform/box/edit_rows.h and mouse_rows.h), replayed on the page's
// TEXT box through the browser's own input: keys and typing from the
// keyboard, pastes through the clipboard, clicks, drags and the wheel from
// the mouse.  Run by scripts/test-web beside program_test.mjs, with the
// same settings, and the rows as tests/platform/box/key_rows_json prints
// them: QUORBEL_EDIT_ROWS (`browser edits`), QUORBEL_MOUSE_ROWS (`browser
// mouse`) and QUORBEL_WHEEL_ROWS (`browser wheel`).
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {after, before, describe, test} from 'node:test';

import {EditKey, Idle, LaunchBrowser, OpenProgram, PasteInto, PressRowKey, Unit, kChromium, kUnits} from './browser.mjs';

const kHtml = process.env.QUORBEL_HTML;
if (!kHtml) throw new Error('QUORBEL_HTML names the page to test');
const kLimit = {timeout: 120_000};
const kBox = kUnits.textBox;

const Rows = (name) => process.env[name] ? JSON.parse(readFileSync(process.env[name], 'utf8')) : [];

let browser;
before(async () => { browser = await LaunchBrowser(); });
after(async () => { await browser?.close(); });

// A page of its own for each row: no undo step, click or wheel turn of
// another row reaches it.
async function WithPage(hash, run) {
  const page = await OpenProgram(browser, kHtml, hash);
  try {
    await run(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
}

// The rows' bytes are ASCII: the text a box shows has a line break for CR LF.
const Shown = (bytes) => bytes.replaceAll('\r\n', '\n');

const Value = (page) => page.evaluate((unit) => document.getElementById('screen').quorbelDom.boxText(unit), kBox);

// The box's selection as its textarea holds it for a screen reader: the
// anchor first (the text is short, so the textarea holds all of it).
const Selection = (page) => page.$eval(`textarea${Unit(kBox)}`, (input) =>
  input.selectionDirection === 'backward' ? [input.selectionEnd, input.selectionStart]
                                            : [input.selectionStart, input.selectionEnd]);

// Types the text as a keyboard does, a character at a time (Enter for a
// line break).
async function Type(page, text) {
  for (const ch of text) {
    if (ch === '\n') await page.keyboard.press('Enter');
    else await page.keyboard.type(ch);
  }
}

// The row's text typed into the empty box, then its selection made with the
// keys: Ctrl+Home, Right to the anchor, Shift+Right or Shift+Left to the
// caret.
async function Prepare(page, text, selection) {
  await page.focus(Unit(kBox));
  await Type(page, Shown(text));
  await PressRowKey(page, {key: 'Home', ctrl: true});
  const [anchor, caret] = selection;
  for (let i = 0; i < anchor; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.down('Shift');
  for (let i = anchor; i < caret; ++i) await page.keyboard.press('ArrowRight');
  for (let i = caret; i < anchor; ++i) await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Shift');
  await Idle(page);
  assert.equal(await Value(page), Shown(text), 'the row\'s text as typed');
  assert.deepEqual(await Selection(page), selection, 'the row\'s selection as made');
}

// A box's listing of bytes, as 转换 writes it.
const Listing = (bytes) => [...bytes].map((ch) => ch.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0') + ' ')
    .join('');

describe("the editor's edit rows", kLimit, () => {
  const rows = Rows('QUORBEL_EDIT_ROWS');
  test('the rows are at hand', () => { assert.ok(rows.length > 10, 'QUORBEL_EDIT_ROWS names the rows'); });
  for (const row of rows) {
    test(row.name, () => WithPage(row.maxLineBytes ? `#max-line-bytes=${row.maxLineBytes}` : '', async (page) => {
      await Prepare(page, row.before, row.selection);
      for (const step of row.steps) {
        if (step.key) await PressRowKey(page, step);
        else if (Object.hasOwn(step, 'type')) await Type(page, step.type);
        else await PasteInto(page, kBox, step.paste);
      }
      await Idle(page);
      for (let i = 0; i < row.undos; ++i) await EditKey(page, 'KeyZ');
      await Idle(page);
      assert.equal(await Value(page), Shown(row.after));
      // The bytes themselves, as 转换 lists them, where the listing fits a
      // line of the box (and there is text to list).
      if (!row.maxLineBytes && row.after) {
        await page.click(Unit(kUnits.convert));
        await Idle(page);
        assert.equal(await page.evaluate((unit) => document.getElementById('screen').quorbelDom.boxText(unit),
                                         kUnits.hexBox), Listing(row.after));
      }
    }));
  }
});

// The page's point of a row's place: on the left part of character
// `index` (before it), right of the end of its row, or below the last row
// at its x.  The rows' texts are short: a paragraph is a row.
function PointOf(page, text, place) {
  const paragraphs = Shown(text).split('\n');
  let row = 0, column = place.index;
  while (row + 1 < paragraphs.length && column > paragraphs[row].length) column -= paragraphs[row++].length + 1;
  return page.$eval(Unit(kBox), (box, row, column, where, last) => {
    const rows = box.querySelectorAll('.quorbel-box-row');
    const frame = rows[row].getBoundingClientRect();
    const area = box.querySelector('.quorbel-box-rows').getBoundingClientRect();
    if (where === 'pastRowEnd') return {x: area.right - 4, y: frame.top + frame.height / 2};
    const walker = document.createTreeWalker(rows[row], NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(), at = 0; node; at += node.length, node = walker.nextNode()) {
      if (column >= at + node.length) continue;
      const range = document.createRange();
      range.setStart(node, column - at);
      range.setEnd(node, column - at + 1);
      const r = range.getBoundingClientRect();
      const x = r.left + r.width / 4;
      if (where === 'belowText') {
        const bottom = rows[last].getBoundingClientRect().bottom;
        return {x, y: bottom + frame.height};
      }
      return {x, y: frame.top + frame.height / 2};
    }
    throw new Error(`no column ${column} on row ${row}`);
  }, row, column, place.where, paragraphs.length - 1);
}

describe("the editor's mouse rows", kLimit, () => {
  const rows = Rows('QUORBEL_MOUSE_ROWS');
  test('the rows are at hand', () => { assert.ok(rows.length > 5, 'QUORBEL_MOUSE_ROWS names the rows'); });
  for (const row of rows) {
    test(row.name, () => WithPage('', async (page) => {
      await Prepare(page, row.text, row.selection);
      for (const gesture of row.gestures) {
        const from = await PointOf(page, row.text, gesture.from);
        if (gesture.shift) await page.keyboard.down('Shift');
        // Clicks in quick succession, the last one held.
        for (let i = 1; i < gesture.clicks; ++i) await page.mouse.click(from.x, from.y);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        if (gesture.to) {
          const to = await PointOf(page, row.text, gesture.to);
          await page.mouse.move(to.x, to.y, {steps: 5});
        }
        await page.mouse.up();
        if (gesture.shift) await page.keyboard.up('Shift');
        await Idle(page);
      }
      assert.deepEqual(await Selection(page), row.selectionAfter);
      assert.equal(await Value(page), Shown(row.text), 'the text stays');
    }));
  }
});

// A notch of a mouse's wheel as it reaches the page: Chromium on Linux
// gives it as 53 pixels; Firefox as 3 lines, which the browser's driver
// cannot send (its wheel comes in pixels), so there as the pixels of 3 of
// the box's lines.  Down is a negative delta in the rows, a positive deltaY
// in the page.
const NotchPixels = (lineHeight) => kChromium ? 53 : 3 * lineHeight;

describe("the editor's wheel rows", kLimit, () => {
  const rows = Rows('QUORBEL_WHEEL_ROWS');
  test('the rows are at hand', () => { assert.ok(rows.length > 3, 'QUORBEL_WHEEL_ROWS names the rows'); });
  const kLines = Array.from({length: 50}, (_, i) => `line ${i}`);
  for (const row of rows) {
    test(row.name, () => WithPage('', async (page) => {
      await page.focus(Unit(kBox));
      await PasteInto(page, kBox, kLines.join('\r\n'));
      await PressRowKey(page, {key: 'Home', ctrl: true});
      await Idle(page);
      const {lineHeight, whole} = await page.$eval(`${Unit(kBox)} .quorbel-box-rows`, (rows) => {
        const lineHeight = parseFloat(getComputedStyle(rows).lineHeight);
        return {lineHeight, whole: Math.floor(rows.clientHeight / lineHeight)};
      });
      const frame = await (await page.$(Unit(kBox))).boundingBox();
      await page.mouse.move(frame.x + frame.width / 2, frame.y + frame.height / 2);
      const held = [row.ctrl && 'Control', row.shift && 'Shift'].filter(Boolean);
      for (const modifier of held) await page.keyboard.down(modifier);
      for (const delta of row.deltas) await page.mouse.wheel({deltaY: -delta / 120 * NotchPixels(lineHeight)});
      for (const modifier of held.reverse()) await page.keyboard.up(modifier);
      await Idle(page);
      // The page draws after the program is done.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      const first = row.lastPage ? kLines.length - whole : row.lines + row.pages * whole;
      const shown = await page.$eval(`${Unit(kBox)} .quorbel-box-row`, (line) => line.textContent);
      assert.equal(shown, kLines[first]);
    }));
  }
});
