// The window in the page: what the browser platform (platform_web.cpp,
// edit_box.cpp) asks of the DOM.  This file runs inside each instance of the
// program, so that a program started again has a window and a queue of its
// own.
//
// Provides:
//   - the window as a panel with its title bar, at the description's places,
//     the frames, the boxes and the buttons;
//   - a box's elements for its view of our own (box_view.h): the rows on
//     screen, the caret, and the focused hidden <textarea> at the caret
//     that takes the user's keys, text, input method and clipboard and is
//     the box for screen readers; what the user does goes to the box's
//     editor, which decides what a key does (the program's key table);
//   - the queue of what the user did, which the program's message loop
//     waits on: clicks, closing the window, and every edit the user asks of
//     a box;
//   - the keyboard rule, asked before a key reaches a control;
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
    this.boxes = new Map();  // box unit -> its parts (makeBox)
    this.queue = [];
    this.wake = null;  // resolves the loop's wait when something arrives
    this.current = null;  // the event the program is handling
    this.composing = new Set();  // boxes in the middle of an input method's text
    this.window = null;
    this.client = null;
    this.idleWaiters = [];
    this.paints = new Set();  // boxes whose view draws once this script is done
    this.given = '';  // a text the program handed over (DomGiveText)
    this.clipboardEvent = null;  // the copy or cut event being handled
    this.canvas = null;  // measures characters in a box's font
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
    if (!this.onFindKey) {
      this.onFindKey = (event) => this.findKey(event);
      document.addEventListener('keydown', this.onFindKey, true);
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
      element = this.makeBox(unit, tabStop, readOnly);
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
    element.classList.add('quorbel-' + kind);
    element.dataset.unit = unit;
    // A box's own Tab stop is its textarea.
    element.tabIndex = tabStop && kind !== 'box' ? 0 : -1;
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
    const box = this.boxes.get(unit);
    if (box && into.getAttribute('aria-label')) {
      box.input.setAttribute('aria-label', into.getAttribute('aria-label'));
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
    const box = this.boxes.get(unit);
    const element = box ? box.input : this.units.get(unit);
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
      this.doneAt = performance.now();  // for the benchmark: the program's work done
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

  // A box's elements: the frame that holds the rows on screen and the caret,
  // which the view (box_view.h) fills, and the hidden textarea at the caret,
  // which has the focus while the box has it and takes the user's input.
  makeBox(unit, tabStop, readOnly) {
    const element = document.createElement('div');
    if (readOnly) element.classList.add('quorbel-read-only');
    const rows = document.createElement('div');
    rows.className = 'quorbel-box-rows';
    rows.setAttribute('aria-hidden', 'true');
    const caret = document.createElement('div');
    caret.className = 'quorbel-box-caret';
    caret.setAttribute('aria-hidden', 'true');
    rows.append(caret);
    // For screen readers the textarea is the box: a multi-line textbox named
    // by its frame, whose value and selection the view keeps (boxAccessible).
    const input = document.createElement('textarea');
    input.className = 'quorbel-box-input';
    input.spellcheck = false;
    input.wrap = 'off';
    input.readOnly = readOnly;
    input.tabIndex = tabStop ? 0 : -1;
    input.dataset.unit = unit;
    input.setAttribute('autocomplete', 'off');
    element.append(rows, input);
    const box = {element, rows, caret, input, lineHeight: 16, from: 0, autoScroll: 0,
                 // The textarea's selection as the view last set it: one
                 // that differs was moved by the platform (boxSelectionMoved).
                 shownStart: 0, shownEnd: 0,
                 // The input method's composition: the stretch of the box it
                 // composes over, its text, and whether a click committed it
                 // already, so that its end adds nothing.
                 composedFrom: 0, composedTo: 0, composed: '', committed: false,
                 // The mouse's events wait for this while a click's commit
                 // of the composition is under way.
                 mouseWait: null};
    this.boxes.set(unit, box);

    // A script's focus on the box (and the browser's) goes to its textarea.
    element.addEventListener('focus', () => input.focus({preventScroll: true}));
    input.addEventListener('focus', () => {
      this.findUnit = unit;  // the box the page's find searches first
      element.classList.add('quorbel-focused');
      Module._quorbel_box_focus(unit, 1);
    });
    input.addEventListener('blur', () => {
      element.classList.remove('quorbel-focused');
      this.composing.delete(unit);
      Module._quorbel_box_focus(unit, 0);
    });
    input.addEventListener('keydown', (event) => this.boxKey(unit, event));
    // A caret or selection the platform set on the textarea (a screen
    // reader, a phone keyboard's cursor control, the browser's own keys):
    // the editor's follows.  Asked again before every key and edit, as the
    // event comes later than the setting.
    for (const name of ['selectionchange', 'select']) {
      input.addEventListener(name, () => this.boxSelectionMoved(unit));
    }
    input.addEventListener('beforeinput', (event) => this.boxBeforeInput(unit, event));
    // The clipboard is the browser's: a page reads it only in a paste event
    // and writes it only in a copy or cut event, whichever key, menu or
    // command brought them.
    input.addEventListener('paste', (event) => {
      event.preventDefault();
      // Line breaks as a textarea takes them: CR LF and a lone CR are '\n'.
      const text = event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
      this.edit(unit, 'paste', {text});
    });
    for (const name of ['copy', 'cut']) {
      input.addEventListener(name, (event) => {
        event.preventDefault();
        // The box puts its selection there (setClipboardText); a cut's edit
        // waits its turn in the queue.
        this.clipboardEvent = event;
        const copied = Module._quorbel_box_copy(unit, name === 'cut' ? 1 : 0);
        this.clipboardEvent = null;
        if (copied && name === 'cut') this.edit(unit, 'cut');
      });
    }
    // The input method's text shows in place of what it composes over (the
    // textarea's selection as it starts: a phone keyboard's composition
    // may start on a word already there) and replaces that once, when
    // committed.
    input.addEventListener('compositionstart', () => {
      this.boxSelectionMoved(unit);
      box.composedFrom = box.from + input.selectionStart;
      box.composedTo = box.from + input.selectionEnd;
      box.composed = '';
      box.committed = false;
      this.composing.add(unit);
    });
    input.addEventListener('compositionupdate', (event) => {
      if (box.committed) return;
      box.composed = event.data || '';
      this.compose(unit, box.composed);
    });
    input.addEventListener('compositionend', (event) => {
      const committed = box.committed;
      box.committed = false;
      if (!this.composing.delete(unit) && committed) return;
      this.compose(unit, '');
      // The textarea took the composition itself: it shows the view's text again.
      this.boxAccessible(unit, box.text || '', box.from, box.anchor || 0, box.caretAt || 0);
      if (event.data && !committed) {
        this.edit(unit, 'replace', {from: box.composedFrom, to: box.composedTo, text: event.data});
      }
    });

    // The mouse goes to the box's editor with each event's time: the editor
    // counts a double and a triple click, and a press inside the selection
    // that moves drags the text, to be dropped where it is let go.
    const Mouse = (event, action) => {
      const place = this.placeIn(unit, event);
      const result = Module._quorbel_box_mouse(unit, this.code('mouse', action), place.x, place.y,
                                               this.modifiersOf(event), event.timeStamp);
      return this.nameOf('mouseResult', result);
    };
    // While a click's commit of the composition waits in the queue, the
    // mouse's events wait for it, in their order.
    const AfterCommit = (then) => {
      if (!box.mouseWait) return then();
      box.mouseWait = box.mouseWait.then(then);
    };
    element.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      // A click commits the composition first, where it is composed; the
      // browser's input method then starts afresh.
      if (this.composing.has(unit)) this.commitComposition(unit);
      input.focus({preventScroll: true});
      AfterCommit(() => Mouse(event, 'press'));
      const move = (moved) => AfterCommit(() => Mouse(moved, 'move'));
      const up = (released) => {
        document.removeEventListener('mousemove', move, true);
        document.removeEventListener('mouseup', up, true);
        AfterCommit(() => {
          if (Mouse(released, 'release') === 'drop') this.drop(unit, released);
          box.mouseWait = null;
        });
      };
      document.addEventListener('mousemove', move, true);
      document.addEventListener('mouseup', up, true);
    });
    // The box's own menu, for a right click, a long press and the menu key.
    element.addEventListener('contextmenu', (event) => this.boxMenu(unit, event));
    // A middle click pastes where it is, as a textarea's does: the caret
    // goes there first, and the browser's paste (its selection's text, on
    // Linux) follows.
    element.addEventListener('mousedown', (event) => {
      if (event.button !== 1 || this.composing.has(unit)) return;
      input.focus({preventScroll: true});
      const place = this.placeIn(unit, event);
      Module._quorbel_box_place_caret(unit, place.x, place.y);
    });
    // A finger's swipe scrolls the box's lines, as a textarea's does: the
    // rows follow the finger, in the box's own pixels however the window is
    // scaled to the screen; a tap is the browser's click, as before.  A
    // second finger (a pinch) is the browser's.
    let touch = null;
    element.addEventListener('touchstart', (event) => {
      touch = event.touches.length === 1 ? {y: event.touches[0].clientY, moved: 0} : null;
    }, {passive: true});
    element.addEventListener('touchmove', (event) => {
      if (!touch || event.touches.length !== 1) return;
      const y = event.touches[0].clientY;
      const rect = rows.getBoundingClientRect();
      const scale = rows.offsetHeight ? rect.height / rows.offsetHeight : 1;
      const pixels = (touch.y - y) / scale;
      touch.y = y;
      if (event.cancelable) event.preventDefault();
      if (pixels) Module._quorbel_box_wheel(unit, pixels / box.lineHeight, 0);
    }, {passive: false});
    element.addEventListener('touchend', () => { touch = null; }, {passive: true});
    element.addEventListener('touchcancel', () => { touch = null; }, {passive: true});
    // The wheel in lines, as the browser would scroll this box's own lines:
    // its pixels by the line height, its pages by the rows shown.  The mode
    // is read before the delta: a page that reads the delta first gets a
    // notch's lines from Firefox as pixels, by a line height of its own.
    element.addEventListener('wheel', (event) => {
      event.preventDefault();
      const mode = event.deltaMode;
      let lines = event.deltaY / box.lineHeight;
      if (mode === WheelEvent.DOM_DELTA_LINE) lines = event.deltaY;
      if (mode === WheelEvent.DOM_DELTA_PAGE) {
        lines = event.deltaY * Math.max(1, Math.floor(rows.clientHeight / box.lineHeight));
      }
      if (lines) Module._quorbel_box_wheel(unit, lines, this.modifiersOf(event));
    }, {passive: false});
    return element;
  }

  // The box's inner size and line height, from its rectangle and style:
  // asked while it is still hidden.
  boxGeometry(unit) {
    const element = this.boxes.get(unit).element;
    const style = getComputedStyle(element);
    const px = (value) => parseFloat(value) || 0;
    const width = px(element.style.width) - px(style.borderLeftWidth) - px(style.borderRightWidth) -
                  px(style.paddingLeft) - px(style.paddingRight);
    const height = px(element.style.height) - px(style.borderTopWidth) - px(style.borderBottomWidth) -
                   px(style.paddingTop) - px(style.paddingBottom);
    const lineHeight = px(style.lineHeight) || 16;
    const box = this.boxes.get(unit);
    box.lineHeight = lineHeight;
    box.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily].join(' ');
    return {width, height, lineHeight};
  }

  // Whether the UTF-16 unit `code` is a letter or a digit (Unicode's L and
  // N), or '_': a unit of a word for Ctrl+arrows and a double click.
  isWordUnit(code) { return QuorbelDom.wordUnit.test(String.fromCharCode(code)); }

  // The browser's word segments of `text`, as its textarea finds words (a
  // double click on 公 of 我在公园里 takes 公园): [{start, end, word}] in
  // order, covering the text; null when it has no segmenter.
  wordSegments(text) {
    if (typeof Intl !== 'object' || typeof Intl.Segmenter !== 'function') return null;
    if (!this.wordSegmenter) {
      this.wordSegmenter = new Intl.Segmenter(document.documentElement.lang || undefined, {granularity: 'word'});
    }
    const segments = [];
    for (const {segment, index, isWordLike} of this.wordSegmenter.segment(text)) {
      segments.push({start: index, end: index + segment.length, word: !!isWordLike});
    }
    return segments;
  }

  // The advance of the UTF-16 unit `code` in the box's font, as a canvas
  // measures it: the view asks once per unit.
  measure(unit, code) {
    if (!this.canvas) this.canvas = document.createElement('canvas').getContext('2d');
    const font = this.boxes.get(unit).font;
    if (this.canvas.font !== font) this.canvas.font = font;
    return this.canvas.measureText(String.fromCharCode(code)).width;
  }

  // The modifiers of a key or mouse event, as the program's bits (Cmd as
  // Ctrl).
  modifiersOf(event) {
    return (event.shiftKey ? this.codes.modifier.shift : 0) |
           (event.ctrlKey || event.metaKey ? this.codes.modifier.ctrl : 0) |
           (event.altKey ? this.codes.modifier.alt : 0);
  }

  // Where the mouse event is in the box's own pixels, from the text's
  // corner, however the window is scaled to the screen.
  placeIn(unit, event) {
    const rows = this.boxes.get(unit).rows;
    const rect = rows.getBoundingClientRect();
    const scale = rows.offsetWidth ? rect.width / rows.offsetWidth : 1;
    return {x: (event.clientX - rect.left) / scale, y: (event.clientY - rect.top) / scale};
  }

  // A key on a box: the program's key table says what it is.  A move is
  // done at once; an edit waits its turn in the queue; copy and cut are the
  // browser's events, which the box answers; the rest (typed text, the
  // browser's own paste, a key no row holds) is the browser's.
  boxKey(unit, event) {
    if (event.isComposing || event.keyCode === 229) return;
    this.boxSelectionMoved(unit);
    let name = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (!Object.hasOwn(this.codes.boxKey, name)) return;
    let modifiers = this.modifiersOf(event);
    if (QuorbelDom.onMac() && (event.metaKey || event.altKey)) {
      // A Mac's keys, as its textarea takes them: Cmd+Left and Cmd+Right
      // to the line's ends, Cmd+Up and Cmd+Down to the text's, Option+Left
      // and Option+Right by words; Cmd+Backspace and Cmd+Delete are the
      // browser's, whose line deletion (beforeinput) the box does.
      const shift = event.shiftKey ? this.codes.modifier.shift : 0;
      const ctrl = this.codes.modifier.ctrl;
      const arrows = event.metaKey
          ? {ArrowLeft: ['Home', 0], ArrowRight: ['End', 0], ArrowUp: ['Home', ctrl], ArrowDown: ['End', ctrl]}
          : {ArrowLeft: ['ArrowLeft', ctrl], ArrowRight: ['ArrowRight', ctrl], Backspace: ['Backspace', ctrl],
             Delete: ['Delete', ctrl]};
      if (Object.hasOwn(arrows, name) && !event.ctrlKey) {
        modifiers = arrows[name][1] | shift;
        name = arrows[name][0];
      } else if (event.metaKey && (name === 'Backspace' || name === 'Delete')) {
        return;
      }
    }
    const key = this.codes.boxKey[name];
    const action = this.nameOf('keyAction', Module._quorbel_box_key(unit, key, modifiers));
    if (action === 'none' || action === 'paste') return;
    event.preventDefault();
    if (action === 'edit') this.edit(unit, 'key', {key, modifiers});
    else if (action === 'copy' || action === 'cut') document.execCommand(action);
  }

  // What the browser would do to the textarea is done by the box instead.
  boxBeforeInput(unit, event) {
    const type = event.inputType;
    if (event.isComposing || /Composition/.test(type)) return;  // the input method's own
    event.preventDefault();
    // A replacement (a phone keyboard's suggestion, a spelling fix) is over
    // the textarea's selection, which the browser set to the word.
    this.boxSelectionMoved(unit);
    const Key = (name, ctrl) => this.edit(unit, 'key', {
      key: this.code('boxKey', name), modifiers: ctrl ? this.code('modifier', 'ctrl') : 0});
    if (type === 'insertText' || type === 'insertReplacementText') {
      const text = event.data || (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
      if (text) this.edit(unit, 'type', {text: text.replace(/\r\n?/g, '\n')});
    } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
      Key('Enter', false);
    } else if (type === 'insertFromPaste' || type === 'insertFromDrop') {
      const text = event.dataTransfer ? event.dataTransfer.getData('text/plain') : (event.data || '');
      this.edit(unit, 'insert', {text: text.replace(/\r\n?/g, '\n')});
    } else if (type === 'deleteContentBackward') {
      Key('Backspace', false);
    } else if (type === 'deleteContentForward') {
      Key('Delete', false);
    } else if (type === 'deleteWordBackward') {
      Key('Backspace', true);
    } else if (/^delete(Soft|Hard)Line(Backward|Forward)$/.test(type) || type === 'deleteEntireSoftLine') {
      // A line's deletion (a Mac's Cmd+Backspace): the selection if there
      // is one, else from the caret to the line's start or end, as the
      // view breaks its lines; the whole line for deleteEntireSoftLine.
      const box = this.boxes.get(unit);
      const forward = /Forward$/.test(type);
      const Move = (name, shift) => this.edit(unit, 'key', {
        key: this.code('boxKey', name), modifiers: shift ? this.code('modifier', 'shift') : 0});
      if (box.anchor === box.caretAt) {
        if (type === 'deleteEntireSoftLine') {
          Move('Home', false);
          Move('End', true);
        } else {
          Move(forward ? 'End' : 'Home', true);
        }
      }
      Key(forward || type === 'deleteEntireSoftLine' ? 'Delete' : 'Backspace', false);
    } else if (type === 'deleteWordForward') {
      Key('Delete', true);
    } else if (type === 'historyUndo') {
      Key('z', true);
    } else if (type === 'historyRedo') {
      Key('y', true);
    }
  }

  // The page's find, over a box's whole text (the browser's own would find
  // only what the page holds: the rows on screen and the textarea's stretch
  // around the caret): Ctrl+F (Cmd+F) opens its field; Enter, F3 and
  // Ctrl+G find the next place, with Shift the previous, in the box that
  // had the focus last, then in the other; the box selects it, shows it
  // and marks it.  Esc closes the field and gives the box the focus again.
  findKey(event) {
    if (!this.window || this.window.hidden || event.altKey) return;
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    const open = this.find && !this.find.bar.hidden;
    if (ctrl && key === 'f' && !event.shiftKey) {
      this.openFind();
    } else if (key === 'F3' || (ctrl && key === 'g')) {
      if (!this.find || !this.find.field.value) this.openFind();
      else this.findNext(event.shiftKey);
    } else if (open && event.target === this.find.field && key === 'Enter') {
      this.findNext(event.shiftKey);
    } else if (open && this.find.bar.contains(event.target) && key === 'Escape') {
      this.closeFind();
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  }

  openFind() {
    if (!this.find) {
      const bar = document.createElement('div');
      bar.className = 'quorbel-find';
      bar.setAttribute('role', 'search');
      const field = document.createElement('input');
      field.type = 'text';
      field.spellcheck = false;
      field.setAttribute('aria-label', '查找 Find');
      const status = document.createElement('span');
      status.className = 'quorbel-find-status';
      status.setAttribute('role', 'status');
      const Button = (text, label, act) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = text;
        button.title = label;
        button.setAttribute('aria-label', label);
        button.addEventListener('mousedown', (event) => event.preventDefault());
        button.addEventListener('click', act);
        return button;
      };
      bar.append(field, status, Button('\u2191', '上一个 Previous', () => this.findNext(true)),
                 Button('\u2193', '下一个 Next', () => this.findNext(false)),
                 Button('\u00D7', '关闭 Close', () => this.closeFind()));
      document.body.append(bar);
      this.find = {bar, field, status};
    }
    const find = this.find;
    find.bar.hidden = false;
    const rect = this.window.getBoundingClientRect();
    find.bar.style.top = Math.max(0, rect.top) + 'px';
    find.bar.style.left = Math.max(0, rect.right - find.bar.offsetWidth) + 'px';
    find.field.focus();
    find.field.select();
  }

  closeFind() {
    if (!this.find) return;
    this.find.bar.hidden = true;
    this.focus(this.findUnit !== undefined ? this.findUnit : this.boxes.keys().next().value);
  }

  findNext(backward) {
    const find = this.find;
    const needle = find.field.value;
    if (!needle) return;
    const units = [...this.boxes.keys()];
    let unit = this.findUnit !== undefined ? this.findUnit : units[units.length - 1];
    const pointer = Module._malloc(2 * needle.length + 8);
    const out = pointer + 2 * needle.length + (needle.length % 2 ? 2 : 0);
    QuorbelDom.write(needle, pointer);
    let ordinal = 0, count = 0;
    for (const tried of [unit, ...units.filter((other) => other !== unit)]) {
      Module._quorbel_box_find(tried, pointer, needle.length, backward ? 1 : 0, out);
      ordinal = HEAP32[out >> 2];
      count = HEAP32[(out >> 2) + 1];
      if (count) {
        unit = tried;
        break;
      }
    }
    Module._free(pointer);
    if (count) this.findUnit = unit;
    find.status.textContent = count ? `${ordinal}/${count}` : '找不到 Not found';
  }

  // The platform moved the textarea's caret or selection since the view set
  // it: the editor's selection follows, in the box's units (the textarea
  // holds units [from, from + its length) of a long text).  Nothing while
  // the input method composes there.
  boxSelectionMoved(unit) {
    const box = this.boxes.get(unit);
    const input = box.input;
    if (this.composing.has(unit) || box.text === undefined) return;
    const start = input.selectionStart, end = input.selectionEnd;
    if (start === box.shownStart && end === box.shownEnd) return;
    box.shownStart = start;
    box.shownEnd = end;
    const backward = input.selectionDirection === 'backward';
    Module._quorbel_box_select(unit, box.from + (backward ? end : start), box.from + (backward ? start : end));
  }

  // The box's menu (its editor's MenuEntries, greyed as they say), at the
  // mouse or the finger, or at the caret for the keyboard's menu key.
  boxMenu(unit, event) {
    event.preventDefault();
    const box = this.boxes.get(unit);
    if (this.composing.has(unit)) return;
    this.boxSelectionMoved(unit);
    box.input.focus({preventScroll: true});
    const touch = event.pointerType === 'touch' || (event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents);
    const atPoint = event.button === 2 || touch || event.pointerType === 'mouse';
    const place = atPoint ? this.placeIn(unit, event) : {x: 0, y: 0};
    const most = 16;
    const out = Module._malloc(4 * most);
    const count = Module._quorbel_box_menu(unit, atPoint ? (touch ? 2 : 1) : 0, place.x, place.y, out, most);
    const entries = [];
    for (let i = 0; i < count; ++i) {
      const number = HEAP32[(out >> 2) + i];
      entries.push({item: this.nameOf('menuItem', number >> 1), enabled: (number & 1) === 1});
    }
    Module._free(out);
    let left = event.clientX, top = event.clientY;
    if (!atPoint) {
      const caret = box.caret.getBoundingClientRect();
      left = caret.left;
      top = caret.bottom;
    }
    this.showMenu(unit, entries, left, top);
  }

  showMenu(unit, entries, left, top) {
    this.closeMenu();
    const box = this.boxes.get(unit);
    const chinese = /^zh/i.test(navigator.language || 'zh');
    const words = chinese
        ? {undo: '撤消(U)', redo: '重做(R)', cut: '剪切(T)', copy: '复制(C)', paste: '粘贴(P)', delete: '删除(D)',
           selectAll: '全选(A)'}
        : {undo: 'Undo', redo: 'Redo', cut: 'Cut', copy: 'Copy', paste: 'Paste', delete: 'Delete',
           selectAll: 'Select all'};
    const letters = {undo: 'u', redo: 'r', cut: 't', copy: 'c', paste: 'p', delete: 'd', selectAll: 'a'};
    const menu = document.createElement('div');
    menu.className = 'quorbel-menu';
    menu.setAttribute('role', 'menu');
    menu.setAttribute('aria-label', box.input.getAttribute('aria-label') || '');
    const items = [];
    for (const entry of entries) {
      if (entry.item === 'separator') {
        if (items.length && menu.lastChild && menu.lastChild.getAttribute('role') !== 'separator') {
          const line = document.createElement('div');
          line.setAttribute('role', 'separator');
          line.className = 'quorbel-menu-separator';
          menu.append(line);
        }
        continue;
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.setAttribute('role', 'menuitem');
      button.dataset.item = entry.item;
      button.textContent = words[entry.item];
      button.tabIndex = -1;
      if (!entry.enabled) button.setAttribute('aria-disabled', 'true');
      // The focus stays in the box while the menu is open.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        if (entry.enabled) this.runMenuItem(unit, entry.item);
      });
      menu.append(button);
      items.push(button);
    }
    const Close = () => this.closeMenu();
    const outside = (event) => { if (!menu.contains(event.target)) Close(); };
    const keys = (event) => {
      const enabled = items.filter((item) => !item.hasAttribute('aria-disabled'));
      const at = enabled.indexOf(menu.querySelector('.quorbel-menu-current'));
      const Mark = (i) => {
        for (const item of items) item.classList.remove('quorbel-menu-current');
        if (enabled.length) enabled[(i + enabled.length) % enabled.length].classList.add('quorbel-menu-current');
      };
      const letter = Object.keys(letters).find((item) => letters[item] === event.key.toLowerCase());
      const chosen = letter && enabled.find((item) => item.dataset.item === letter);
      if (event.key === 'Escape' || event.key === 'Tab') {
        Close();
      } else if (event.key === 'ArrowDown') {
        Mark(at + 1);
      } else if (event.key === 'ArrowUp') {
        Mark(at < 0 ? -1 : at - 1);
      } else if ((event.key === 'Enter' || event.key === ' ') && at >= 0) {
        this.runMenuItem(unit, enabled[at].dataset.item);
      } else if (chosen && !event.ctrlKey && !event.altKey && !event.metaKey) {
        this.runMenuItem(unit, chosen.dataset.item);
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    };
    document.addEventListener('mousedown', outside, true);
    document.addEventListener('touchstart', outside, true);
    document.addEventListener('keydown', keys, true);
    box.input.addEventListener('blur', Close);
    addEventListener('resize', Close);
    this.menu = {element: menu, unit, Close: () => {
      document.removeEventListener('mousedown', outside, true);
      document.removeEventListener('touchstart', outside, true);
      document.removeEventListener('keydown', keys, true);
      box.input.removeEventListener('blur', Close);
      removeEventListener('resize', Close);
      menu.remove();
    }};
    document.body.append(menu);
    // On the page, never cut by its edges.
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    const rect = menu.getBoundingClientRect();
    menu.style.left = Math.max(0, Math.min(left, width - rect.width)) + 'px';
    menu.style.top = Math.max(0, top + rect.height > height ? top - rect.height : top) + 'px';
  }

  closeMenu() {
    if (!this.menu) return;
    const menu = this.menu;
    this.menu = null;
    menu.Close();
  }

  // An item of the box's menu: Cut and Copy through the browser's own
  // commands, whose events carry the text; Paste reads the clipboard, as a
  // page may when the user asks (the browser may ask the user first); the
  // rest is the editor's, in the queue.
  runMenuItem(unit, item) {
    const box = this.boxes.get(unit);
    this.closeMenu();
    box.input.focus({preventScroll: true});
    if (item === 'cut' || item === 'copy') {
      document.execCommand(item);
    } else if (item === 'paste') {
      if (navigator.clipboard && navigator.clipboard.readText) {
        navigator.clipboard.readText().then((text) => {
          if (text) this.edit(unit, 'paste', {text: text.replace(/\r\n?/g, '\n')});
        }, () => {});  // refused: nothing pasted, as an empty clipboard
      }
    } else {
      this.edit(unit, 'menu', {key: this.code('menuItem', item)});
    }
  }

  // A click while the input method composes: its text lands where it is
  // composed, and the browser's composition ends.
  commitComposition(unit) {
    const box = this.boxes.get(unit);
    this.composing.delete(unit);
    box.committed = true;
    this.compose(unit, '');
    if (box.composed) {
      this.edit(unit, 'replace', {from: box.composedFrom, to: box.composedTo, text: box.composed});
    }
    box.composed = '';
    // The mouse's events wait for the commit to be made.
    box.mouseWait = this.idle();
    // The browser ends its composition when the textarea loses the focus.
    box.input.blur();
  }

  // Asks the box `unit` for an edit (a request of the group "edit": a key,
  // typed, committed or pasted text, a cut, a drop) with what `fields` give
  // of it: it reaches the box through the queue, in the program's turn,
  // where memory that cannot be had ends in the failure report.
  edit(unit, request, fields = {}) {
    this.post(Object.assign({type: 'edit', unit, request: this.code('edit', request), key: -1, modifiers: 0,
                             target: unit, x: 0, y: 0, from: 0, to: 0, text: ''}, fields));
  }

  // The text dragged out of the box `unit` was let go: over a box, it goes
  // where the mouse is (copied with Ctrl held); anywhere else, nowhere.
  drop(unit, event) {
    const under = document.elementFromPoint(event.clientX, event.clientY);
    const element = under && under.closest('.quorbel-box');
    if (!element || !this.boxes.has(Number(element.dataset.unit))) return;
    const target = Number(element.dataset.unit);
    const place = this.placeIn(target, event);
    this.edit(unit, 'drop', {target, x: place.x, y: place.y, modifiers: this.modifiersOf(event)});
  }

  // While on, the drag held outside the box scrolls it a step every `ms`
  // milliseconds, the mouse moving or not.
  autoScroll(unit, on, ms) {
    const box = this.boxes.get(unit);
    clearInterval(box.autoScroll);
    box.autoScroll = on ? setInterval(() => Module._quorbel_box_auto_scroll(unit), ms) : 0;
  }

  // The box's text for the copy or cut event being handled (none: nothing
  // may be written).
  setClipboardText(text) {
    if (this.clipboardEvent) this.clipboardEvent.clipboardData.setData('text/plain', text);
  }

  compose(unit, text) {
    const pointer = Module._malloc(2 * text.length + 2);
    QuorbelDom.write(text, pointer);
    Module._quorbel_box_compose(unit, pointer, text.length);
    Module._free(pointer);
  }

  // The view draws once the page's script is done with what it handles now.
  schedulePaint(unit) {
    if (this.paints.has(unit)) return;
    this.paints.add(unit);
    queueMicrotask(() => {
      this.paints.delete(unit);
      Module._quorbel_box_paint(unit);
      this.doneAt = performance.now();
    });
  }

  // Row `index` of the box shows `text`, parts of it selected or composed.
  boxRow(unit, index, text, selectionFrom, selectionTo, composedFrom, composedTo) {
    const box = this.boxes.get(unit);
    let row = box.rows.children[index + 1];  // after the caret
    if (!row) {
      row = document.createElement('div');
      row.className = 'quorbel-box-row';
      box.rows.append(row);
    }
    const parts = [];
    const Piece = (from, to, className) => {
      if (to <= from) return;
      if (!className) {
        parts.push(text.slice(from, to));
        return;
      }
      const span = document.createElement('span');
      span.className = className;
      span.textContent = text.slice(from, to);
      parts.push(span);
    };
    // (No destructuring here: the build's minifier mangles it.)
    const selected = selectionTo > selectionFrom;
    const from = selected ? selectionFrom : composedFrom;
    const to = selected ? selectionTo : composedTo;
    const className = selected ? 'quorbel-selected' : 'quorbel-composed';
    Piece(0, from);
    Piece(from, to, className);
    Piece(Math.max(from, to), text.length);
    row.replaceChildren(...parts);
  }

  // The rows beyond `count` go; the caret and the textarea stand at the
  // caret's place.
  boxRowsDone(unit, count, caretRow, caretX) {
    const box = this.boxes.get(unit);
    while (box.rows.children.length > count + 1) box.rows.lastChild.remove();
    const top = Math.max(0, caretRow) * box.lineHeight;
    box.caret.hidden = caretRow < 0;
    box.caret.style.transform = `translate(${caretX}px, ${top}px)`;
    box.input.style.left = `${Math.min(caretX, box.rows.clientWidth - 1)}px`;
    box.input.style.top = `${top}px`;
    box.element.scrollTop = 0;
    box.element.scrollLeft = 0;
  }

  // The accessible textarea holds units [from, from + text.length) of the
  // box's text (null: those it has), with the box's selection in it.
  boxAccessible(unit, text, from, anchor, caret) {
    const box = this.boxes.get(unit);
    if (text !== null) {
      box.text = text;
      box.from = from;
    }
    box.anchor = anchor;
    box.caretAt = caret;
    if (this.composing.has(unit)) return;  // the textarea is the input method's now
    const input = box.input;
    if (text !== null && input.value !== text) input.value = text;
    const length = input.value.length;
    const a = Math.min(Math.max(anchor - box.from, 0), length);
    const c = Math.min(Math.max(caret - box.from, 0), length);
    input.setSelectionRange(Math.min(a, c), Math.max(a, c), c < a ? 'backward' : 'forward');
    box.shownStart = input.selectionStart;
    box.shownEnd = input.selectionEnd;
  }

  // The accessible textarea's units [at, at + removed) become `text`, in
  // place (a new value would be laid out whole again); it holds the box's
  // units from `from` on.
  boxAccessibleChange(unit, at, removed, text, from) {
    const box = this.boxes.get(unit);
    box.from = from;
    if (!removed && !text) return;
    box.text = box.text.slice(0, at) + text + box.text.slice(at + removed);
    if (this.composing.has(unit)) return;  // the textarea is the input method's now
    box.input.setRangeText(text, at, at + removed);
  }

  // A step of measuring a long text's lines ahead, in a task of its own
  // (a message, which a timer's clamping does not slow), and the next
  // step in another while more is left: a key waits for one step at most.
  layOutLater(unit) {
    if (!this.layingOut) {
      this.layingOut = new Set();
      this.layOutChannel = new MessageChannel();
      this.layOutChannel.port1.onmessage = () => {
        const units = [...this.layingOut];
        this.layingOut.clear();
        for (const each of units) {
          if (this.window && Module._quorbel_box_lay_out(each)) this.layOutLater(each);
        }
      };
    }
    if (this.layingOut.has(unit)) return;
    if (this.layingOut.size === 0) this.layOutChannel.port2.postMessage(0);
    this.layingOut.add(unit);
  }

  // The wait cursor, until the page has drawn what is being laid out.
  busy() {
    if (!this.window || this.window.classList.contains('quorbel-busy')) return;
    this.window.classList.add('quorbel-busy');
    requestAnimationFrame(() => setTimeout(() => this.window.classList.remove('quorbel-busy'), 0));
  }

  // For the page's tests and benchmark: a box's whole text as its view
  // holds it, and an edit of the user's through the box, as text inserted
  // over everything (`where` 'all', after Ctrl+A) or at the end ('end',
  // after Ctrl+End).
  boxText(unit) {
    Module._quorbel_box_text(unit);
    const text = this.given;
    this.given = '';
    return text;
  }

  userEdit(unit, text, where) {
    const key = this.code('boxKey', where === 'all' ? 'a' : 'End');
    Module._quorbel_box_key(unit, key, this.code('modifier', 'ctrl'));
    this.edit(unit, 'insert', {text});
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
    if (this.layingOut) this.layingOut.clear();
    if (this.onFindKey) document.removeEventListener('keydown', this.onFindKey, true);
    this.onFindKey = null;
    this.closeMenu();
    if (this.find) this.find.bar.remove();
    this.find = null;
    this.queue = [];
    this.wake = null;
    for (const box of this.boxes.values()) clearInterval(box.autoScroll);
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
  event: ['none', 'click', 'close', 'edit'],
  key: ['Tab', 'Enter', 'Escape'],
  boxKey: ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown',
           'Backspace', 'Delete', 'Insert', 'Enter', 'a', 'c', 'k', 'v', 'x', 'y', 'z'],
  modifier: ['shift', 'ctrl', 'alt'],
  keyAction: ['none', 'done', 'edit', 'copy', 'cut', 'paste'],
  edit: ['key', 'type', 'insert', 'paste', 'cut', 'drop', 'replace', 'menu'],
  mouse: ['press', 'move', 'release'],
  mouseResult: ['none', 'drop'],
  icon: ['none', 'error', 'question', 'warning', 'information'],
  unit: ['window'],
  menuItem: ['undo', 'redo', 'cut', 'copy', 'paste', 'delete', 'selectAll', 'separator'],
};
QuorbelDom.messages = 0;
// Whether the browser runs on a Mac, whose keys differ (boxKey).
QuorbelDom.onMac = () => /^Mac/.test(navigator.platform || '') ||
                         (navigator.userAgentData && navigator.userAgentData.platform === 'macOS');
QuorbelDom.wordUnit = new RegExp('[\\p{L}\\p{N}_]', 'u');

Module['dom'] = new QuorbelDom(Module['screen']);
