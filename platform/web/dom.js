// The window in the page: what the browser platform (platform_web.cpp,
// edit_box.cpp) asks of the DOM.  This file runs inside each instance of the
// program, so that a program started again has a window and a queue of its
// own.
//
// Provides:
//   - the window as a panel with its title bar, at the description's places,
//     the frames, the boxes as <textarea>s and the buttons;
//   - the queue of what the user did, which the program's message loop
//     waits on: clicks, closing the window, and every change to a box's text
//     (the change found as the stretch between the runs of text before and
//     after it that stayed the same);
//   - the keyboard rule, asked before a key reaches a control, and the
//     box's room, asked before the user's typing or paste reaches it;
//   - message boxes as <dialog>s, modal or not;
//   - the page's state after the program ended.
// Texts arrive and leave as UTF-16 in the program's memory.  Every number
// with a meaning (a control's kind, an event, a key, an icon, the window's
// unit) is read by its name in the program's table of codes (dom_codes.h),
// which the program hands over as it starts.

var QuorbelDom = class {
  constructor(screen) {
    this.screen = screen;  // the element the window is placed in
    this.units = new Map();  // unit -> element
    this.shown = new Map();  // box unit -> the text the program knows it shows
    this.queue = [];
    this.wake = null;  // resolves the loop's wait when something arrives
    this.current = null;  // the event the program is handling
    this.composing = new Set();  // boxes in the middle of an input method's text
    this.window = null;
    this.client = null;
    this.idleWaiters = [];
    this.asked = '';  // the user's input the program is asked about (boxBeforeInput)
    this.scrolls = new Set();  // boxes to scroll to their caret at the next frame
    this.codes = Object.create(null);  // group -> name -> number, as the program gave them
    this.namesByCode = Object.create(null);  // group -> number -> name
    // The page's tests and benchmark find the running program's window here.
    screen.quorbelDom = this;
  }

  // Resolves once the program has handled everything the user did and waits
  // for more: what the tests and the benchmark wait on.
  idle() {
    if (this.wake && this.queue.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  // The program's codes.

  // One code of the program's table; the program gives them all, then asks
  // for checkCodes.
  takeCode(group, name, value) {
    const named = this.codes[group] || (this.codes[group] = Object.create(null));
    if (Object.hasOwn(named, name)) {
      throw new Error(`The program names the code ${group}.${name} twice`);
    }
    named[name] = value;
  }

  // Throws unless the program's table names exactly the codes this file
  // reads by: the program then stops at its start.
  checkCodes() {
    // The program's first call: its WebAssembly is compiled and running.
    performance.mark('quorbel-program-started');  // for the benchmark
    const wrong = QuorbelDom.codeMismatches(this.codes);
    if (wrong.length) {
      throw new Error('The program and its page name different codes: ' + wrong.join('; '));
    }
    // (No destructuring in a loop's head: the build's minifier mangles it.)
    for (const group of Object.keys(this.codes)) {
      const named = Object.entries(this.codes[group]);
      this.namesByCode[group] = new Map(named.map(([name, value]) => [value, name]));
    }
  }

  // What differs between a table of codes ({group: {name: number}}) and the
  // names this file reads by: one line for each difference, none when they
  // agree.
  static codeMismatches(codes) {
    const wrong = [];
    const groups = new Set([...Object.keys(QuorbelDom.codeNames), ...Object.keys(codes)]);
    for (const group of groups) {
      const read = QuorbelDom.codeNames[group] || [];
      const given = codes[group] || {};
      for (const name of read) {
        if (!Object.hasOwn(given, name)) {
          wrong.push(`${group}.${name}: the program has no such code`);
        }
      }
      for (const name of Object.keys(given)) {
        if (!read.includes(name)) wrong.push(`${group}.${name}: the page reads no such code`);
      }
      const numbers = Object.values(given);
      if (new Set(numbers).size !== numbers.length) {
        wrong.push(`${group}: two names share a number`);
      }
    }
    return wrong;
  }

  // The number of the code `name` of `group`.
  code(group, name) {
    const named = this.codes[group];
    if (!named || !Object.hasOwn(named, name)) throw new Error(`No code ${group}.${name}`);
    return named[name];
  }

  // The name of the code `value` of `group`.
  nameOf(group, value) {
    const name = this.namesByCode[group] && this.namesByCode[group].get(value);
    if (name === undefined) throw new Error(`No code ${value} in ${group}`);
    return name;
  }

  // Texts between the program and the page.

  static text(pointer, units) {
    const start = pointer >> 1;
    return QuorbelDom.decoder.decode(HEAPU16.subarray(start, start + units));
  }

  static write(text, pointer) {
    const start = pointer >> 1;
    for (let i = 0; i < text.length; ++i) HEAPU16[start + i] = text.charCodeAt(i);
  }

  // The window and its controls.

  createWindow(title, left, top, width, height) {
    const window = document.createElement('div');
    window.className = 'quorbel-window';
    window.setAttribute('role', 'application');
    window.setAttribute('aria-label', title);
    const bar = document.createElement('div');
    bar.className = 'quorbel-title';
    const icon = document.createElement('span');
    icon.className = 'quorbel-icon';
    icon.setAttribute('aria-hidden', 'true');
    const caption = document.createElement('span');
    caption.className = 'quorbel-caption';
    caption.textContent = title;
    const close = document.createElement('button');
    close.className = 'quorbel-close';
    close.type = 'button';
    close.tabIndex = -1;
    close.title = '关闭';
    close.setAttribute('aria-label', '关闭');
    close.textContent = '\u00D7';
    close.addEventListener('click', () => this.postClose());
    bar.append(icon, caption, close);
    const client = document.createElement('div');
    client.className = 'quorbel-client';
    window.append(bar, client);
    window.style.width = width + 'px';
    window.style.height = height + 'px';
    window.hidden = true;
    // The keyboard rule comes first, before the control the key is meant for.
    window.addEventListener('keydown', (event) => this.keyDown(event), true);
    document.title = title;
    this.screen.replaceChildren(window);
    this.window = window;
    this.client = client;
    this.windowPlace = {left, top, width, height};
    this.fit();
    if (!this.onResize) {
      this.onResize = () => this.fit();
      addEventListener('resize', this.onResize);
    }
    this.units.set(this.code('unit', 'window'), window);
  }

  // Puts the window where the program placed it, kept on the page; on a
  // page narrower or shorter than the window (a phone's), scaled down to fit
  // and centred, so that nothing is cut and nothing scrolls sideways.  Its
  // text never gets smaller than the page's minimum font size
  // (--quorbel-minimum-font-size): a page too short for that scrolls up and
  // down instead.
  fit() {
    const window = this.window;
    const place = this.windowPlace;
    const screenWidth = document.documentElement.clientWidth;
    const screenHeight = document.documentElement.clientHeight;
    const style = getComputedStyle(window);
    const minimum = parseFloat(style.getPropertyValue('--quorbel-minimum-font-size')) || 0;
    const smallest = Math.min(1, minimum / (parseFloat(style.fontSize) || minimum || 1));
    const scale = Math.min(1, screenWidth / place.width,
                           Math.max(smallest, screenHeight / place.height));
    let left = place.left, top = place.top;
    if (scale < 1) {
      left = (screenWidth - place.width * scale) / 2;
      top = (screenHeight - place.height * scale) / 2;
    } else {
      left = Math.min(left, screenWidth - place.width);
      top = Math.min(top, screenHeight - place.height);
    }
    window.style.left = Math.max(0, Math.floor(left)) + 'px';
    window.style.top = Math.max(0, Math.floor(top)) + 'px';
    window.style.transform = scale < 1 ? `scale(${scale})` : '';
    window.dataset.scale = scale;
  }

  createControl(unit, kindCode, caption, left, top, width, height, tabStop, readOnly) {
    const kind = this.nameOf('kind', kindCode);
    let element;
    if (kind === 'box') {
      element = document.createElement('textarea');
      element.spellcheck = false;
      element.wrap = 'soft';
      element.readOnly = readOnly;
      element.value = caption;
      this.shown.set(unit, caption);
      element.addEventListener('beforeinput', (event) => this.boxBeforeInput(unit, event));
      element.addEventListener('input', (event) => this.boxInput(unit, event));
      element.addEventListener('compositionstart', () => this.composing.add(unit));
      element.addEventListener('compositionend', () => {
        this.composing.delete(unit);
        this.boxInput(unit, null);
      });
    } else if (kind === 'frame') {
      element = document.createElement('div');
      element.setAttribute('role', 'group');
      const legend = document.createElement('span');
      legend.className = 'quorbel-legend';
      legend.textContent = caption;
      element.append(legend);
      element.setAttribute('aria-label', caption);
    } else {
      element = document.createElement('button');
      element.type = 'button';
      element.textContent = caption;
      element.addEventListener('click', () => this.postClick(unit));
    }
    element.className = 'quorbel-' + kind;
    element.dataset.unit = unit;
    element.tabIndex = tabStop ? 0 : -1;
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
    element.hidden = true;
    this.client.append(element);
    this.units.set(unit, element);
  }

  setParent(unit, parent) {
    const element = this.units.get(unit);
    const into = parent === this.code('unit', 'window') ? this.client : this.units.get(parent);
    into.append(element);
    // A box is named by its frame, as a screen reader says the frame's caption.
    if (element.tagName === 'TEXTAREA' && into.getAttribute('aria-label')) {
      element.setAttribute('aria-label', into.getAttribute('aria-label'));
    }
  }

  // Stacks the control below `above` (or on top): later siblings are drawn
  // over earlier ones.
  place(unit, above) {
    const element = this.units.get(unit);
    const other = above === this.code('unit', 'window') ? null : this.units.get(above);
    if (!other || other.parentNode !== element.parentNode) {
      element.parentNode.append(element);
    } else {
      element.parentNode.insertBefore(element, other);
    }
  }

  showControl(unit, visible) { this.units.get(unit).hidden = !visible; }

  showWindow(first) {
    this.window.hidden = false;
    this.focus(first);
    performance.mark('quorbel-window-shown');  // for the benchmark, as the next
    // After the frame that first draws it.
    requestAnimationFrame(() => setTimeout(() => performance.mark('quorbel-window-painted'), 0));
  }

  focus(unit) {
    const element = this.units.get(unit);
    if (element) element.focus({preventScroll: true});
  }

  focusedUnit() {
    const element = document.activeElement;
    const known = element && element.dataset && element.dataset.unit !== undefined;
    return known ? Number(element.dataset.unit) : this.code('unit', 'window');
  }

  // The skin's colours reach the window and the message boxes, which are
  // not inside it, from the page's body.
  skin(r, g, b, on) {
    const body = document.body.style;
    body.setProperty('--skin-main', `rgb(${r}, ${g}, ${b})`);
    body.setProperty('--skin-dark', `rgb(${Math.round(r / 1.35)}, ${Math.round(g / 1.35)}, ${Math.round(b / 1.35)})`);
    this.window.classList.toggle('quorbel-skin', on);
  }

  // The queue the message loop waits on.

  postClick(unit) { this.post({type: 'click', unit}); }

  postClose() { this.post({type: 'close', unit: this.code('unit', 'window')}); }

  post(event) {
    this.queue.push(event);
    if (this.wake) {
      const wake = this.wake;
      this.wake = null;
      wake();
    }
  }

  // The code of the next event's type, which becomes the current event; the
  // code of none when none waits and `wait` is false.
  async next(wait) {
    while (this.queue.length === 0) {
      if (!wait) return this.code('event', 'none');
      const waiting = new Promise((resolve) => { this.wake = resolve; });
      for (const resolve of this.idleWaiters.splice(0)) resolve();
      await waiting;
    }
    this.current = this.queue.shift();
    return this.code('event', this.current.type);
  }

  keyDown(event) {
    if (event.isComposing || event.keyCode === 229) return;  // the input method's own keys
    // The rule is asked only about the keys the program names.
    if (!Object.hasOwn(this.codes.key, event.key)) return;
    const key = this.codes.key[event.key];
    const taken = Module._quorbel_key_down(this.focusedUnit(), key, event.shiftKey, event.ctrlKey,
                                           event.altKey || event.metaKey);
    if (taken) {
      event.preventDefault();
      event.stopPropagation();
    }
  }

  // Boxes.

  // The user changed a box's text: the change is the stretch between the
  // longest runs before and after it that the program's text and the new
  // one share.  The composition an input method is still making waits for
  // its end.
  boxInput(unit, event) {
    if (this.composing.has(unit) || (event && event.isComposing)) return;
    const element = this.units.get(unit);
    const before = this.shown.get(unit);
    const after = element.value;
    if (before === after) return;
    const from = QuorbelDom.commonPrefix(before, after);
    const tail = QuorbelDom.commonSuffix(before, after, Math.min(before.length, after.length) - from);
    this.shown.set(unit, after);
    this.post({
      type: 'input',
      unit,
      from,
      removed: before.length - from - tail,
      text: after.slice(from, after.length - tail),
      units: after.length,
      caret: element.selectionEnd,
    });
  }

  // Typing, a paste or a drop that would make a line longer than the box
  // holds is refused before the textarea takes it, and the box stays as it
  // was, as an edit control takes no input beyond its limit.  (An input
  // method's text cannot be refused: the browser does not let the page.)
  boxBeforeInput(unit, event) {
    const inserted = QuorbelDom.insertedBy(event);
    if (inserted === null || !event.cancelable) return;
    // A change of the user's that the program has not taken yet leaves the
    // program nothing to check against.
    if (this.queue.some((waiting) => waiting.type === 'input' && waiting.unit === unit)) return;
    this.asked = inserted;
    const room = Module._quorbel_box_has_room(unit);
    this.asked = '';
    if (!room) event.preventDefault();
  }

  // The text an input event puts in place of the box's selection, or null
  // for one that does something else (deletes, formats, or replaces another
  // stretch, as a spelling correction does).
  static insertedBy(event) {
    switch (event.inputType) {
      case 'insertLineBreak':
      case 'insertParagraph':
        return '\n';
      case 'insertText':
      case 'insertFromPaste':
      case 'insertFromPasteAsQuotation':
      case 'insertFromDrop':
      case 'insertFromYank':
        // Chromium gives a paste's text as dataTransfer, Firefox as data.
        if (event.data !== null && event.data !== undefined) return event.data;
        return event.dataTransfer ? event.dataTransfer.getData('text/plain') : null;
      default:
        return null;
    }
  }

  // The length of the run both strings start with, found a block at a time.
  static commonPrefix(a, b) {
    const limit = Math.min(a.length, b.length);
    let n = 0;
    for (let block = 4096; block >= 1; block >>= 4) {
      while (n + block <= limit && a.slice(n, n + block) === b.slice(n, n + block)) n += block;
    }
    while (n < limit && a.charCodeAt(n) === b.charCodeAt(n)) ++n;
    return n;
  }

  // The length of the run both strings end with, at most `limit`.
  static commonSuffix(a, b, limit) {
    let n = 0;
    for (let block = 4096; block >= 1; block >>= 4) {
      while (n + block <= limit && a.slice(a.length - n - block, a.length - n) ===
                                       b.slice(b.length - n - block, b.length - n)) {
        n += block;
      }
    }
    while (n < limit && a.charCodeAt(a.length - 1 - n) === b.charCodeAt(b.length - 1 - n)) ++n;
    return n;
  }

  box(unit) { return this.units.get(unit); }

  setBoxText(unit, text) {
    const element = this.box(unit);
    element.value = text;
    this.shown.set(unit, text);
    element.setSelectionRange(0, 0);
  }

  changeBoxText(unit, from, to, text) {
    const element = this.box(unit);
    element.setRangeText(text, from, to, 'end');
    this.shown.set(unit, element.value);
  }

  repairBox(unit, from, to, text, caret) {
    const element = this.box(unit);
    if (element.value.slice(from, to) === text) return;
    element.setRangeText(text, from, to);
    element.setSelectionRange(caret, caret);
    this.shown.set(unit, element.value);
  }

  selectInBox(unit, anchor, caret) {
    this.box(unit).setSelectionRange(Math.min(anchor, caret), Math.max(anchor, caret),
                                     caret < anchor ? 'backward' : 'forward');
  }

  boxSelection(unit) {
    const element = this.box(unit);
    const start = element.selectionStart, end = element.selectionEnd;
    const backward = element.selectionDirection === 'backward';
    return {anchor: backward ? end : start, caret: backward ? start : end};
  }

  // Scrolls the caret into view, when the page next draws: the box's lines
  // are laid out by the browser alone, and asking for them now would lay
  // out a long text twice, once here and once to draw it.
  scrollToCaret(unit) {
    const element = this.box(unit);
    if (this.scrolls.has(element)) return;
    this.scrolls.add(element);
    requestAnimationFrame(() => {
      this.scrolls.delete(element);
      const caret = element.selectionEnd;
      if (caret >= element.value.length) {
        element.scrollTop = element.scrollHeight;
      } else if (caret === 0) {
        element.scrollTop = 0;
      } else {
        // The place is found in a copy of the box cut at the caret.
        const copy = element.cloneNode(false);
        copy.style.cssText += ';position:absolute;visibility:hidden;height:0;min-height:0';
        copy.value = element.value.slice(0, caret);
        element.parentNode.append(copy);
        const y = copy.scrollHeight;
        copy.remove();
        const lineHeight = parseFloat(getComputedStyle(element).lineHeight) || 16;
        if (y > element.scrollTop + element.clientHeight || y - lineHeight < element.scrollTop) {
          element.scrollTop = Math.max(0, y - element.clientHeight / 2);
        }
      }
    });
  }

  // Message boxes.

  // Shows a message box with `buttons` ({label, id}) and gives the id of the
  // one that closed it, or `escapeId` when Esc closed it.
  async messageBox(text, caption, iconCode, buttons, escapeId, modal) {
    const icon = this.nameOf('icon', iconCode);
    const dialog = document.createElement('dialog');
    dialog.className = 'quorbel-message';
    dialog.setAttribute('role', icon === 'error' || icon === 'warning' ? 'alertdialog' : 'dialog');
    const id = 'quorbel-message-' + (++QuorbelDom.messages);
    const title = document.createElement('div');
    title.className = 'quorbel-title';
    title.id = id + '-caption';
    title.textContent = caption;
    const body = document.createElement('div');
    body.className = 'quorbel-message-body';
    const mark = document.createElement('span');
    mark.className = 'quorbel-message-icon ' + icon;
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = {error: '\u00D7', question: '?', warning: '!', information: 'i', none: ''}[icon];
    if (icon === 'none') mark.hidden = true;
    const message = document.createElement('div');
    message.className = 'quorbel-message-text';
    message.id = id + '-text';
    message.textContent = text;
    body.append(mark, message);
    const row = document.createElement('div');
    row.className = 'quorbel-message-buttons';
    dialog.append(title, body, row);
    dialog.setAttribute('aria-labelledby', title.id);
    dialog.setAttribute('aria-describedby', message.id);
    if (this.window && this.window.classList.contains('quorbel-skin')) dialog.classList.add('quorbel-skin');

    const closed = new Promise((resolve) => {
      for (const choice of buttons) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = choice.label;
        button.addEventListener('click', () => resolve(choice.id));
        row.append(button);
      }
      dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        resolve(escapeId);
      });
    });
    QuorbelDom.keepFocus(dialog, row, modal);
    document.body.append(dialog);
    if (modal) dialog.showModal(); else dialog.show();
    row.firstChild.focus();
    const result = await closed;
    dialog.close();
    dialog.remove();
    return result;
  }

  // A message box keeps the focus on its buttons, as a dialog of the
  // desktop does: Tab and Shift+Tab go round them (the browser's own Tab
  // would leave for the page or the browser's toolbar, after which Enter and
  // Space do nothing), a click on the box beside them leaves the focus where
  // it was, and a modal box takes it back from wherever else it went.
  static keepFocus(dialog, row, modal) {
    let last = null;
    dialog.addEventListener('focusin', (event) => {
      if (event.target.parentNode === row) last = event.target;
    });
    dialog.addEventListener('keydown', (event) => {
      if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      const buttons = [...row.children];
      const at = buttons.indexOf(document.activeElement);
      const step = event.shiftKey ? -1 : 1;
      const next = at < 0 ? (event.shiftKey ? buttons.length - 1 : 0)
                          : (at + step + buttons.length) % buttons.length;
      buttons[next].focus();
    });
    dialog.addEventListener('mousedown', (event) => {
      if (!event.target.closest('button')) event.preventDefault();
    });
    if (!modal) return;
    dialog.addEventListener('focusout', () => {
      // Where the focus went is known once it has arrived.
      setTimeout(() => {
        if (dialog.open && !dialog.contains(document.activeElement)) {
          (last || row.firstChild).focus();
        }
      }, 0);
    });
  }

  // The end of the program: the window gives way to a notice with the exit
  // code and a button that starts the program again.
  ended(code) {
    if (this.onResize) removeEventListener('resize', this.onResize);
    this.onResize = null;
    this.queue = [];
    this.wake = null;
    for (const resolve of this.idleWaiters.splice(0)) resolve();
    for (const dialog of document.querySelectorAll('dialog.quorbel-message')) dialog.remove();
    const notice = document.createElement('div');
    notice.className = 'quorbel-ended';
    notice.setAttribute('role', 'status');
    const line = document.createElement('p');
    line.textContent = `Quorbel 已退出（退出代码 ${code}）。 Quorbel has ended (exit code ${code}).`;
    const again = document.createElement('button');
    again.type = 'button';
    again.className = 'quorbel-again';
    again.textContent = '重新启动 Start again';
    again.addEventListener('click', () => Module.startAgain());
    notice.append(line, again);
    this.screen.replaceChildren(notice);
    notice.dataset.exitCode = code;
    again.focus();
    if (Module.onEnded) Module.onEnded(code);
  }
};
QuorbelDom.decoder = new TextDecoder('utf-16le');
// The names this file reads the program's numbers by, in each group of its
// table of codes (dom_codes.h): the table must name exactly these.
QuorbelDom.codeNames = {
  kind: ['box', 'frame', 'button'],
  event: ['none', 'click', 'close', 'input'],
  key: ['Tab', 'Enter', 'Escape'],
  icon: ['none', 'error', 'question', 'warning', 'information'],
  unit: ['window'],
};
QuorbelDom.messages = 0;

Module['dom'] = new QuorbelDom(Module['screen']);
