// Reads review sequences (JSON on stdin: [[{"t": ms, "rating": 1-4}, ...], ...]) and
// prints, per sequence, the card after each review as ts-fsrs schedules it with its
// default parameters and no fuzz.
'use strict';
const { fsrs, createEmptyCard, generatorParameters } = require('./ts-fsrs-5.4.2/index.cjs');

const scheduler = fsrs(generatorParameters({ enable_fuzz: false }));
const input = require('fs').readFileSync(0, 'utf8');
const sequences = JSON.parse(input);
const out = sequences.map((reviews) => {
  let card = createEmptyCard(new Date(reviews[0].t));
  return reviews.map(({ t, rating }) => {
    card = scheduler.next(card, new Date(t), rating).card;
    return {
      due: card.due.getTime(),
      stability: card.stability,
      difficulty: card.difficulty,
      state: card.state,
      scheduledDays: card.scheduled_days,
      reps: card.reps,
      lapses: card.lapses,
      learningSteps: card.learning_steps,
    };
  });
});
process.stdout.write(JSON.stringify(out));
