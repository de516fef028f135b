// The tally of a table of cases run against a judge (a referee, a checker):
// one line per case, "ok: NAME" or "WRONG: NAME: WHY" with what the judge
// said, then the counts, and the exit status.
export function caseTally() {
  let passed = 0;
  let wrong = 0;
  return {
    // `problem` is null for a case that got its verdict.
    record(name, problem, said = '') {
      if (problem) {
        wrong += 1;
        console.log(`WRONG: ${name}: ${problem}\n${said.replace(/^/gm, '  ')}`);
      } else {
        passed += 1;
        console.log(`ok: ${name}`);
      }
    },
    // Prints the counts and exits: 0 when every case got its verdict.
    finish() {
      console.log(`${passed} passed, ${wrong} failed`);
      process.exit(wrong ? 1 : 0);
    },
  };
}
