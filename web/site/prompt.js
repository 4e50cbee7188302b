// Questions and messages: the only module that builds dialogs. A question is
// an element of role "alertdialog" that holds the core's text and buttons
// with the core's captions; it waits for its answer without blocking
// anything, and only one is shown at a time, in the order they were asked.

let queue = Promise.resolve();
let titleText = 'ZT_640HN';

export function setDialogTitle(text) { titleText = text; }

function host() { return document.getElementById('dialogs'); }

/**
 * A modal frame of `role` named `label`; `build(box)` fills it. Returns the
 * frame; close() removes it and gives the focus back.
 */
export function openFrame(role, label, build) {
  const before = document.activeElement;
  const shade = document.createElement('div');
  shade.className = 'shade';
  const box = document.createElement('div');
  box.className = 'dialog';
  box.setAttribute('role', role);
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-label', label);
  shade.append(box);
  build(box);
  host().append(shade);
  const first = box.querySelector('button.default') || box.querySelector('button, select, input');
  if (first) first.focus();
  // Tab stays inside the dialog.
  box.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab') return;
    const stops = [...box.querySelectorAll('button, select, input:not([type=hidden])')].filter((el) => !el.disabled);
    if (!stops.length) return;
    const i = stops.indexOf(document.activeElement);
    const next = e.shiftKey ? (i <= 0 ? stops.length - 1 : i - 1) : (i + 1) % stops.length;
    stops[next].focus();
    e.preventDefault();
  });
  return {
    box,
    close() {
      shade.remove();
      if (before && before.isConnected) before.focus();
    },
  };
}

function show(prompt) {
  return new Promise((resolve) => {
    const frame = openFrame('alertdialog', titleText, (box) => {
      box.classList.add(`icon-${prompt.icon}`);
      const heading = document.createElement('h2');
      heading.textContent = titleText;
      const text = document.createElement('p');
      text.className = 'message';
      text.textContent = prompt.text.replace(/\r\n/g, '\n');
      const id = `message-${Math.random().toString(36).slice(2)}`;
      text.id = id;
      box.setAttribute('aria-describedby', id);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      // Enter gives the question's safe answer where it has one (No before
      // writing another radio's image), else the first.
      const byDefault = prompt.answers.includes(prompt.byDefault) ? prompt.byDefault : prompt.answers[0];
      prompt.answers.forEach((answer, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = prompt.captions[i];
        if (answer === byDefault) b.classList.add('default');
        b.addEventListener('click', () => {
          frame.close();
          resolve(answer);
        });
        buttons.append(b);
      });
      box.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape') return;
        // Escape is the way out: the last answer (Cancel or No), or OK alone.
        e.preventDefault();
        frame.close();
        resolve(prompt.answers[prompt.answers.length - 1]);
      });
      box.append(heading, text, buttons);
    });
  });
}

/** Shows a question or message once the ones before it are answered. */
export function ask(prompt) {
  const answered = queue.then(() => show(prompt));
  queue = answered.catch(() => {});
  return answered;
}

/** Shows several messages one after another. */
export async function tellAll(prompts) {
  for (const p of prompts) await ask(p);
}
